#pragma once

#include <json/json.h>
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
        std::vector<std::string> args;           // args[0] is the program path
        std::map<std::string, std::string> env;  // added to (or replacing in) the test's environment
        std::vector<std::string> unsetEnv;
        std::string workingFolder;  // empty: the test's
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

// One request as the test service recorded it.
struct ServiceRequest {
    std::string method;
    std::string path;
    std::string query;  // raw, as sent
    std::map<std::string, std::string> headers;
    bool proxy = false;  // absolute-form request line: the client spoke to it as to an HTTP proxy

    // The value of a header, its name matched without case; empty when absent.
    std::string Header(const std::string& name) const;
};

// The local test service (tests/service/server.py) on 127.0.0.1, stopped by its process id. It
// serves every endpoint of the online service and the lyric server with built-in answers; a test
// replaces them per path with SetAnswer. See server.py for the answer format and misbehaviours.
class TestService {
public:
    // The lyric server's signing constant the service checks (set KELVARO_LYRIC_KEY to it).
    static constexpr const char* kLyricKey = "6b656c7661726f2d746573742d6b6579";

    struct Options {
        std::string cannedJson;  // {key: answer or [answers]}; may be empty
        std::string proxyAuth;   // "USER:PASSWORD" that proxied requests must carry; empty: none
    };

    // folder ends with "/"; the service keeps its log, answers and files there.
    explicit TestService(const std::string& folder, const std::string& cannedJson = "");
    TestService(const std::string& folder, const Options& options);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The folder served under /files/ (ends with "/").
    const std::string& filesFolder() const { return files_; }

    // Sets the answer for "PATH" or "PATH?QUERY" (a JSON object, or a list answered in turn);
    // it holds from the next request on. False when the text is no JSON.
    bool SetAnswer(const std::string& key, const std::string& answerJson);
    void ClearAnswer(const std::string& key);

    // Each request received so far, as the JSON line the service wrote.
    std::vector<std::string> Requests() const;
    std::vector<ServiceRequest> ParsedRequests() const;

private:
    void Start(const std::string& folder, const Options& options);
    bool WriteAnswers() const;

    std::string log_, canned_, files_;
    Json::Value answers_{Json::objectValue};
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

// A SOCKS4/SOCKS5 proxy (tests/service/socks.py) on 127.0.0.1 that connects only to this machine.
class SocksProxy {
public:
    // With a user, SOCKS5 requires user name and password and SOCKS4 the user id.
    explicit SocksProxy(const std::string& folder, const std::string& user = "",
                        const std::string& password = "");
    ~SocksProxy();
    SocksProxy(const SocksProxy&) = delete;
    SocksProxy& operator=(const SocksProxy&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // One JSON line per connection: {"version", "user", "target", "ok"}.
    std::vector<std::string> Connections() const;

private:
    std::string log_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};
