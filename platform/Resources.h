#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

// The bytes of a resource built into the program, found by name with ASCII case ignored.
// Empty when there is no such resource. The bytes live as long as the process.
std::span<const unsigned char> FindProgramResource(std::string_view name);

}  // namespace platform
