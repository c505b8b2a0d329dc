#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Composition.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/XvfbDesktop.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// An Xvfb server without a compositor, started on a free display and stopped by its process id.
// Xvfb writes the display number to the pipe once it accepts connections, so no waiting is needed.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test killed on its time-out takes its server with it instead of leaving it running.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ > 0) {
            char c;
            std::string number;
            while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
            if (!number.empty()) display_ = ":" + number;
        }
        ::close(fds[0]);
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace

TEST(Composition, NoDisplayMeansNoComposition) {
    {
        ScopedEnv env("DISPLAY", nullptr);
        EXPECT_FALSE(platform::IsCompositionAvailable());
    }
    {
        ScopedEnv env("DISPLAY", kNoSuchDisplay);
        EXPECT_FALSE(platform::IsCompositionAvailable());
    }
}

TEST(Composition, DisplayWithoutCompositorHasNoComposition) {
    if (!RequireTool(XvfbDesktop::FindProgram("Xvfb").empty() ? "Xvfb" : "")) return;
    Xvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    ScopedEnv env("DISPLAY", server.display().c_str());
    EXPECT_FALSE(platform::IsCompositionAvailable());
}
