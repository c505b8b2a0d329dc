/*
 * Builds fixture paths by joining strings; an empty KELVARO_FIXTURES counts as unset.
 */
#include "tests/support/Fixtures.h"

#include <cstdlib>

std::string FixturePath(const std::string& relative) {
    const char* copy = std::getenv("KELVARO_FIXTURES");
    return std::string(copy && *copy ? copy : KELVARO_FIXTURES_DIR) + "/" + relative;
}
