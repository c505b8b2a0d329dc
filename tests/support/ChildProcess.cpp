/*
 * Runs programs for tests and keeps two local network helpers going as such programs. ChildProcess
 * forks and executes a program whose output lands in two temporary files, which Stdout, Stderr and
 * WaitForOutput read afresh on each call. Wait collects the exit status once and keeps it in
 * status_; from then on Signal and the destructor leave the process id alone. TestService hands
 * its answers to the service through a JSON file and learns of requests from a log, while
 * SocksProxy only has a log to read.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/ServiceScript.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

// mkstemp replaces the XXXXXX in place and creates the file, so the child can later open it
// without O_CREAT. An empty TMPDIR counts as unset.
std::string TempOutputPath(const char* kind) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelvaro-child-" + kind + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
    outPath_ = TempOutputPath("out");
    errPath_ = TempOutputPath("err");

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Split at the first "=" only: "A=b=c" gives the name A and the value "b=c".
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Removal comes before the additions, so a name in both unsetEnv and env ends up set.
    for (const auto& name : options.unsetEnv) env.erase(name);
    for (const auto& [k, v] : options.env) env[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);

    // These arrays only borrow the characters of options.args and envStrings. envStrings is
    // complete before its pointers are taken, because growing it could move the strings. All of it
    // is built before the fork, which leaves the child little more than system calls to make.
    std::vector<char*> argv, envp;
    for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    // When fork fails, pid_ is -1: started() is false and Wait returns nothing at once.
    pid_ = fork();
    if (pid_ == 0) {
        // A test killed on its time-out takes its programs with it instead of leaving them running.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = open(outPath_.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath_.c_str(), O_WRONLY | O_TRUNC);
        const int in = open("/dev/null", O_RDONLY);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        if (in >= 0) dup2(in, 0);
        // The folder changes before execve, so a relative args[0] is looked up from workingFolder.
        // A failed change shows as exit status 126.
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which exit would run and flush a second time.
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // Once status_ is set the process has been reaped and its id may belong to another one, so it
    // must not be killed. Otherwise the waitpid after the kill keeps a zombie from staying behind.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int st;
        waitpid(pid_, &st, 0);
    }
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
}

std::optional<int> ChildProcess::Wait(int timeoutMs) {
    if (status_ || pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int st = 0;
        // WNOHANG returns 0 while the child runs, which lets the loop watch its deadline. The
        // check comes before the deadline test, so even a timeout of 0 looks once.
        const pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            // An exit with 3 gives 3, an end by SIGKILL gives -9.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
            return status_;
        }
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Signal(int sig) {
    if (pid_ > 0 && !status_) kill(pid_, sig);
}

std::string ChildProcess::Stdout() const { return ReadWholeFile(outPath_); }

std::string ChildProcess::Stderr() const { return ReadWholeFile(errPath_); }

bool ChildProcess::WaitForOutput(const std::string& text, bool fromStderr, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // The whole file is searched each round, so text that arrived in two writes, or before
        // this call, is found too.
        if ((fromStderr ? Stderr() : Stdout()).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ServiceRequest::Header(const std::string& name) const {
    auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return text;
    };
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers)
        if (lower(key) == wanted) return value;
    return {};
}

TestService::TestService(const std::string& folder, const std::string& cannedJson) {
    Options options;
    options.cannedJson = cannedJson;
    Start(folder, options);
}

TestService::TestService(const std::string& folder, const Options& options) { Start(folder, options); }

// The answers file is written before the script starts, so it is there from the service's first
// request. The paths are plain concatenations, hence the "/" that folder must end with.
void TestService::Start(const std::string& folder, const Options& options) {
    log_ = folder + "service-requests.jsonl";
    canned_ = folder + "service-canned.json";
    files_ = folder + "service-files/";
    std::filesystem::create_directories(files_);
    if (!options.cannedJson.empty()) {
        Json::Value parsed;
        Json::Reader reader;
        // Text that does not parse, or is no object, leaves answers_ an empty object.
        if (reader.parse(options.cannedJson, parsed) && parsed.isObject()) answers_ = parsed;
    }
    WriteAnswers();
    std::vector<std::string> args = {"--log",   log_,   "--canned",    canned_,
                                     "--files", files_, "--lyric-key", kLyricKey};
    if (!options.proxyAuth.empty()) {
        args.push_back("--proxy-auth");
        args.push_back(options.proxyAuth);
    }
    process_ = StartServiceScript("server.py", args, port_);
}

TestService::~TestService() {
    if (process_) StopServiceScript(*process_);
}

bool TestService::WriteAnswers() const {
    // Written aside and renamed, so that the service never reads half a file.
    const std::string temporary = canned_ + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Json::FastWriter().write(answers_);
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), canned_.c_str()) == 0;
}

bool TestService::SetAnswer(const std::string& key, const std::string& answerJson) {
    Json::Value parsed;
    Json::Reader reader;
    // A bare number or string is refused, and answers_ is then unchanged.
    if (!reader.parse(answerJson, parsed) || !(parsed.isObject() || parsed.isArray())) return false;
    answers_[key] = parsed;
    return WriteAnswers();
}

void TestService::ClearAnswer(const std::string& key) {
    answers_.removeMember(key);
    WriteAnswers();
}

std::vector<std::string> TestService::Requests() const { return ReadJsonLines(log_); }

std::vector<ServiceRequest> TestService::ParsedRequests() const {
    std::vector<ServiceRequest> requests;
    for (const std::string& line : Requests()) {
        Json::Value entry;
        Json::Reader reader;
        // Unreadable lines are skipped, so the result can be shorter than Requests().
        if (!reader.parse(line, entry) || !entry.isObject()) continue;
        ServiceRequest request;
        request.method = entry["method"].asString();
        request.path = entry["path"].asString();
        request.query = entry["query"].asString();
        request.proxy = entry["proxy"].asBool();
        const Json::Value& headers = entry["headers"];
        for (const auto& name : headers.getMemberNames()) request.headers[name] = headers[name].asString();
        requests.push_back(std::move(request));
    }
    return requests;
}

SocksProxy::SocksProxy(const std::string& folder, const std::string& user, const std::string& password) {
    log_ = folder + "socks-connections.jsonl";
    std::vector<std::string> args = {"--log", log_};
    // Without a user the password is ignored.
    if (!user.empty()) args.insert(args.end(), {"--user", user, "--password", password});
    process_ = StartServiceScript("socks.py", args, port_);
}

SocksProxy::~SocksProxy() {
    if (process_) StopServiceScript(*process_);
}

std::vector<std::string> SocksProxy::Connections() const { return ReadJsonLines(log_); }
