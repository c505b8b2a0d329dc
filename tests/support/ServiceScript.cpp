/*
 * Runs a Python service as a child process for a test. Starting it polls its standard output until
 * the first line gives the port, and stopping it signals the same process and waits for its end.
 * The log reader splits a file into its finished lines.
 */
#include "tests/support/ServiceScript.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/TempDir.h"

std::unique_ptr<ChildProcess> StartServiceScript(const std::string& script,
                                                 const std::vector<std::string>& args, int& port) {
    port = 0;
    ChildProcess::Options options;
    options.args = {KELVARO_PYTHON, std::string(KELVARO_SOURCE_DIR) + "/tests/service/" + script};
    options.args.insert(options.args.end(), args.begin(), args.end());
    auto process = std::make_unique<ChildProcess>(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && process->started()) {
        const std::string out = process->Stdout();
        // The number counts once its newline is there; before that, "80" could be the first half
        // of "8080".
        if (out.find('\n') != std::string::npos) {
            port = std::atoi(out.c_str());
            break;
        }
        if (process->Wait(0)) break;  // it ended without printing a port
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The process is handed back even when the port is still 0, so the caller has to check the
    // port.
    return process;
}

void StopServiceScript(ChildProcess& process) {
    process.Signal(SIGTERM);
    process.Wait(10000);
}

std::vector<std::string> ReadJsonLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = ReadWholeFile(path);
    std::size_t start = 0;
    // Empty lines are dropped and text after the last newline is ignored: "a\n\nb" gives just "a".
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end > start) lines.push_back(text.substr(start, end - start));
    }
    return lines;
}
