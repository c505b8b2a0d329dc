#include <iostream>

#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// kelvaro-probe json FILE: loads the file as the program loads its documents and prints the value
// back in the compact form it would save.
int RunJson(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: json FILE");
    Json::Value value;
    if (!LoadJsonFile(value, Utf8ToWide(args[0]))) {
        return ProbeFail("cannot load " + args[0] + " as a JSON document");
    }
    std::cout << JsonToCompactText(value);
    return 0;
}

const ProbeCommandRegistration kRegistration("json", "FILE", RunJson);

}  // namespace
