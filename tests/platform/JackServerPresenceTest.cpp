#include "platform/audio/JackServerPresence.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/audio/OutputTypes.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// A socket file at the path, as a listening server leaves one; false when it cannot be made.
bool MakeSocketFile(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);  // the file stays
    return bound;
}

// Every test looks in folders of its own: no PipeWire, no jackd1 folder of the machine's.
class JackServerPresenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("XDG_RUNTIME_DIR", runtime_.path());
        env_.Unset("PIPEWIRE_RUNTIME_DIR");
        env_.Unset("PIPEWIRE_REMOTE");
        env_.Unset("JACK_TMPDIR");
    }
    std::string Shm() const { return shm_.path() + "shm"; }
    std::string Uid() const { return std::to_string(::getuid()); }

    TempDir shm_;
    TempDir runtime_;
    ScopedEnv env_;
};

TEST_F(JackServerPresenceTest, ASocketOfTheServerSaysItMayAnswer) {
    struct Case {
        const char* what;
        std::string socket;  // relative to the shared-memory folder; empty: none
        bool plainFile;      // a left-over file of the name, not a socket
        bool expected;
    };
    const Case cases[] = {
        {"nothing", "", false, false},
        {"jackd2 for this user", "jack_srv_" + Uid() + "_0", false, true},
        {"jackd2 for every user", "jack_srv_0", false, true},
        {"a stale file, no socket", "jack_srv_" + Uid() + "_0", true, false},
        {"another server's socket", "jack_srvx_" + Uid() + "_0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir shm;
        if (!c.socket.empty()) {
            if (c.plainFile) {
                shm.Write(c.socket, "");
            } else {
                ASSERT_TRUE(MakeSocketFile(shm.File(c.socket)));
            }
        }
        EXPECT_EQ(c.expected, platform::MayJackServerAnswer("srv", shm.path()));
    }
}

TEST_F(JackServerPresenceTest, AJackd1FolderOrAPipeWireSocketSaysItMayAnswer) {
    ASSERT_EQ(0, ::mkdir(Shm().c_str(), 0700));
    EXPECT_FALSE(platform::MayJackServerAnswer("srv", Shm()));

    const std::string user = Shm() + "/jack-" + Uid();
    ASSERT_EQ(0, ::mkdir(user.c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((user + "/srv").c_str(), 0700));
    EXPECT_TRUE(platform::MayJackServerAnswer("srv", Shm()));
    EXPECT_FALSE(platform::MayJackServerAnswer("other", Shm()));

    ASSERT_TRUE(MakeSocketFile(runtime_.File("pipewire-0")));
    EXPECT_TRUE(platform::MayJackServerAnswer("other", Shm()));
    env_.Set("PIPEWIRE_REMOTE", runtime_.File("elsewhere"));
    EXPECT_FALSE(platform::MayJackServerAnswer("other", Shm()));
    ASSERT_TRUE(MakeSocketFile(runtime_.File("elsewhere")));
    EXPECT_TRUE(platform::MayJackServerAnswer("other", Shm()));
}

// Without a server the program's start lists no JACK device and never loads libjack for it (this
// test program is not linked with it).
TEST_F(JackServerPresenceTest, NoServerListsNothingWithoutLoadingLibjack) {
    env_.Set("JACK_DEFAULT_SERVER", "kelvaro-absent-" + std::to_string(::getpid()));
    EXPECT_TRUE(platform::ListJackServers().empty());
    void* loaded = ::dlopen("libjack.so.0", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(nullptr, loaded);
    if (loaded) ::dlclose(loaded);
}

}  // namespace
