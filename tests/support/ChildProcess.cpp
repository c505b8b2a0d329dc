#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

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
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& name : options.unsetEnv) env.erase(name);
    for (const auto& [k, v] : options.env) env[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);

    std::vector<char*> argv, envp;
    for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        const int out = open(outPath_.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath_.c_str(), O_WRONLY | O_TRUNC);
        const int in = open("/dev/null", O_RDONLY);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        if (in >= 0) dup2(in, 0);
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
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
        const pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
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
        if ((fromStderr ? Stderr() : Stdout()).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TestService::TestService(const std::string& folder, const std::string& cannedJson) {
    log_ = folder + "service-requests.jsonl";
    ChildProcess::Options options;
    options.args = {KELVARO_PYTHON, std::string(KELVARO_SOURCE_DIR) + "/tests/service/server.py", "--log", log_};
    if (!cannedJson.empty()) {
        const std::string canned = folder + "service-canned.json";
        std::ofstream(canned) << cannedJson;
        options.args.push_back("--canned");
        options.args.push_back(canned);
    }
    process_ = std::make_unique<ChildProcess>(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && process_->started()) {
        const std::string out = process_->Stdout();
        if (out.find('\n') != std::string::npos) {
            port_ = std::atoi(out.c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TestService::~TestService() {
    if (process_) {
        process_->Signal(SIGTERM);
        process_->Wait(10000);
    }
}

std::vector<std::string> TestService::Requests() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadWholeFile(log_));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}
