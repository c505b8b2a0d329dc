#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"

// A library that ends the process with exit() from under a running thread (Qt's X plugin does when
// the display goes away) gets the program's own end first: it stops the thread, and the process
// then ends at once with status 0, before exit's handlers could destroy the state the thread uses
// or join it unstopped (which hung the process for ever).
TEST(Termination, AnExitFromUnderTheProgramRunsItsOwnEndFirstAndDestroysNothing) {
    ChildProcess child({{std::string(KELVARO_BIN_DIR) + "/ExitFromUnderPeer"}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, ""});
    const auto status = child.Wait();
    ASSERT_TRUE(status.has_value()) << "hung at exit\n" << child.Stdout() << child.Stderr();
    EXPECT_EQ(*status, 0) << child.Stdout() << child.Stderr();
    EXPECT_EQ(child.Stdout(), "end\njoined\n") << child.Stderr();
}
