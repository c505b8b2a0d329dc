#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A program started by a test, with its output in files. The destructor kills it (by its process
// id) if it still runs. Waits are bounded so that a hung child fails the test instead of hanging it.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> args;               // args[0] is the program path
        std::map<std::string, std::string> env;      // added to (or replacing in) the test's environment
        std::vector<std::string> unsetEnv;
        std::string workingFolder;                   // empty: the test's
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The exit status, or -(signal) when a signal ended it; nothing when it still runs after
    // timeoutMs (a hang guard, not a measure of speed).
    std::optional<int> Wait(int timeoutMs = 60000);
    // Sends a signal (SIGTERM by default).
    void Signal(int sig);

    std::string Stdout() const;
    std::string Stderr() const;
    // Waits until standard output or error contains the text (bounded). True when it does.
    bool WaitForOutput(const std::string& text, bool fromStderr, int timeoutMs = 30000) const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outPath_, errPath_;
};

// The local test service (tests/service/server.py) on 127.0.0.1, stopped by its process id.
class TestService {
public:
    // cannedJson: {path: {status, body, type}}; may be empty.
    explicit TestService(const std::string& folder, const std::string& cannedJson = "");
    ~TestService();

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Each request received so far, as the JSON line the service wrote.
    std::vector<std::string> Requests() const;

private:
    std::string log_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};
