#pragma once

#include <cstdint>

// Bounds on what one parse may build, for documents from elsewhere whose size alone says little
// about the memory they take: every value the reader builds costs about 100 to 160 bytes, so a
// few megabytes of "[0,0,..." or "[{},{},..." would take gigabytes. A field of 0 is no bound.
struct JsonLimits {
    // Values of the document: objects, arrays, strings (member names too), numbers, literals.
    std::int64_t maxValues = 0;
    // Objects and arrays inside one another.
    int maxDepth = 0;
};

// Whether the document that starts at `begin` (the reader's starting place) stays within the
// limits: counts its tokens as the reader would meet them (strings, and comments, skipped whole)
// up to where its root value closes or the text ends, and stops at the first bound passed.
// `scanned` gets how many bytes were looked at. Pure; any thread.
bool JsonFitsLimits(const char* begin, const char* end, const JsonLimits& limits, std::int64_t& scanned);
