#pragma once

#include <sys/types.h>

#include <string>

// What a running process is doing, for a failure message when it did not get where a test waited
// for it: one line per thread with its id, name, state, kernel wait channel and CPU time so far
// (from /proc), then every thread's backtrace from gdb where gdb is installed. gdb is given
// `gdbTimeoutMs` and ended after that; its output is cut at `gdbLimit` bytes. A process that is
// gone, or a gdb that cannot attach, is said so in the text instead.
std::string DescribeProcessThreads(pid_t pid, int gdbTimeoutMs = 30000, std::size_t gdbLimit = 200000);
