#pragma once

#include <string>
#include <vector>

// kelvaro-probe runs one layer of the program on one input and prints what it got as JSON
// (UTF-8) on standard output. A command returns 0 on success; on failure it prints one line to
// standard error and returns 1.
using ProbeFunction = int (*)(const std::vector<std::string>& args);

// Each command file registers itself with one static instance.
struct ProbeCommandRegistration {
    ProbeCommandRegistration(const char* name, const char* usage, ProbeFunction run);
};

// Prints "kelvaro-probe: <message>" to standard error and returns 1.
int ProbeFail(const std::string& message);
