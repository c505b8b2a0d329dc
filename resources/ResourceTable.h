#pragma once

#include <cstddef>

// One resource built into the executable: its name and its bytes.
struct EmbeddedResource {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// The generated table. Index order is the build's; names are unique.
std::size_t EmbeddedResourceCount();
EmbeddedResource EmbeddedResourceAt(std::size_t index);
