#pragma once

#include <json/json.h>

#include <string>
#include <vector>

class TempDir;

// Runs a program (args[0] is its path) to its end; true when it exited with 0, else the test gets
// a failure naming the program and its standard error. A hang guard of two minutes.
bool RunToolChecked(const std::vector<std::string>& args);

// Runs kelvaro-probe with the arguments (the runtime folder in `dir`, no sound device), expects
// the exit status and parses its standard output as JSON (null when it is none).
Json::Value RunProbeJson(const TempDir& dir, std::vector<std::string> args, int expectedStatus = 0);
