#pragma once

#include <string>

// The path of `relative` (a file or folder) in the shared fixtures: below KELVARO_FIXTURES when
// the environment names another copy, else the folder beside the sources. Nothing is checked: a
// test that needs the file says which path is missing.
std::string FixturePath(const std::string& relative);
