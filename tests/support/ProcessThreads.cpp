#include "tests/support/ProcessThreads.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbDesktop.h"

namespace {

// The first line of a small /proc file; empty when it cannot be read.
std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// From a thread's stat line: its state letter and its user and system time in clock ticks. The
// name in parentheses may hold spaces and parentheses, so the fields are counted from the last ')'.
std::string StateAndTimes(const std::string& stat) {
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return "?";
    std::istringstream fields(stat.substr(close + 1));
    std::vector<std::string> f;
    for (std::string field; fields >> field && f.size() < 13;) f.push_back(field);
    // After the name: state (3), ..., utime (14), stime (15).
    if (f.size() < 13) return f.empty() ? "?" : f[0];
    return f[0] + " utime " + f[11] + " stime " + f[12];
}

std::string ThreadTable(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    std::filesystem::directory_iterator it(tasks, error);
    if (error) return "process " + std::to_string(pid) + ": not running (" + error.message() + ")\n";
    std::vector<std::filesystem::path> threads;
    for (const auto& entry : it) threads.push_back(entry.path());
    std::sort(threads.begin(), threads.end(), [](const auto& a, const auto& b) {
        return std::atol(a.filename().c_str()) < std::atol(b.filename().c_str());
    });
    std::string out =
        "threads of process " + std::to_string(pid) + " (tid, name, state, CPU ticks, wait channel):\n";
    for (const auto& thread : threads) {
        const std::string wchan = FirstLine(thread / "wchan");
        out += "  " + thread.filename().string() + " " + FirstLine(thread / "comm") + " " +
               StateAndTimes(FirstLine(thread / "stat")) + " " + (wchan.empty() ? "-" : wchan) + "\n";
    }
    return out;
}

std::string Backtraces(pid_t pid, int timeoutMs, std::size_t limit) {
    const std::string gdb = XvfbDesktop::FindProgram("gdb");
    if (gdb.empty()) return "(no gdb on PATH: no backtraces)\n";
    ChildProcess run({.args = {gdb, "-nx", "-batch", "-p", std::to_string(pid), "-ex", "set pagination off",
                               "-ex", "thread apply all bt"}});
    const std::optional<int> status = run.Wait(timeoutMs);
    // A gdb ended while attached may leave the process stopped; the test may still need it.
    if (!status) {
        run.Signal(SIGKILL);
        run.Wait(5000);
        ::kill(pid, SIGCONT);
    }
    std::string out = run.Stdout();
    if (out.size() > limit) out = out.substr(0, limit) + "\n(cut at " + std::to_string(limit) + " bytes)";
    std::string text = "gdb backtraces:\n" + out + "\n";
    if (!status)
        text += "(gdb did not finish within " + std::to_string(timeoutMs) + " ms)\n";
    else if (*status != 0)
        text += "(gdb ended with " + std::to_string(*status) + "): " + run.Stderr() + "\n";
    return text;
}

}  // namespace

std::string DescribeProcessThreads(pid_t pid, int gdbTimeoutMs, std::size_t gdbLimit) {
    if (pid <= 0) return "no process\n";
    const std::string table = ThreadTable(pid);
    if (!std::filesystem::exists("/proc/" + std::to_string(pid) + "/task")) return table;
    return table + Backtraces(pid, gdbTimeoutMs, gdbLimit);
}
