#pragma once

// One line to standard error, prefixed "kelvaro: ". printf-style; any thread.
// For what a person running the program from a terminal wants to know; never a secret.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
