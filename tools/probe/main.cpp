/*
 * Dispatches the probe's commands: static registrations fill a table before main runs, and main
 * looks up the first argument there and returns that command's exit code.
 */
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Termination.h"
#include "tools/probe/ProbeCommand.h"

namespace {

struct Command {
    const char* usage;
    ProbeFunction run;
};

std::map<std::string, Command>& Commands() {
    // Built on first use, so registrations in other source files find it ready whatever order
    // their statics start in.
    static std::map<std::string, Command> commands;
    return commands;
}

}  // namespace

ProbeCommandRegistration::ProbeCommandRegistration(const char* name, const char* usage, ProbeFunction run) {
    Commands()[name] = {usage, run};
}

int ProbeFail(const std::string& message) {
    std::fprintf(stderr, "kelvaro-probe: %s\n", message.c_str());
    return 1;
}

int main(int argc, char** argv) {
    platform::SetProgramArguments(argc, argv);
    platform::IgnoreBrokenPipes();
    // The count is tested first, as argv[1] may be null; an unknown name prints the list, sorted
    // by the map.
    if (argc < 2 || !Commands().count(argv[1])) {
        std::fprintf(stderr, "usage: kelvaro-probe COMMAND ARGS...\ncommands:\n");
        for (const auto& [name, command] : Commands()) std::fprintf(stderr, "  %s %s\n", name.c_str(), command.usage);
        return 1;
    }
    return Commands()[argv[1]].run(std::vector<std::string>(argv + 2, argv + argc));
}
