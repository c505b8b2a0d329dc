#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>

#include "platform/Termination.h"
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

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the process; a
// program started afterwards (the shell of an ALSA pipe device, a helper tool) has SIGPIPE at its
// default again, not ignored, so it ends quietly when its own reader goes.
TEST(Termination, ABrokenPipeFailsTheWriteAndAChildGetsTheDefaultBack) {
    platform::IgnoreBrokenPipes();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    errno = 0;
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);

    // The signals the child ignores, as the kernel reports them.
    ChildProcess child({{"/bin/sh", "-c", "exec grep '^SigIgn:' /proc/self/status"}, {}, {}, ""});
    ASSERT_EQ(child.Wait(), std::optional<int>(0)) << child.Stderr();
    const std::string line = child.Stdout();
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}
