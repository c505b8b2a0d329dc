#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// Starts one of the Python services of tests/service/ (by its file name there) with the given
// arguments, and waits (bounded) for the port it prints on its first line. `port` is 0 when the
// service did not come up.
std::unique_ptr<ChildProcess> StartServiceScript(const std::string& script,
                                                 const std::vector<std::string>& args, int& port);

// Stops a service started above by its process id (SIGTERM, then a bounded wait).
void StopServiceScript(ChildProcess& process);

// The complete lines of a JSON-lines log; a last line still being written is left out.
std::vector<std::string> ReadJsonLines(const std::string& path);
