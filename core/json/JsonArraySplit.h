#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The elements of one array member of a JSON text's root object, found by a byte scan without
// building them, so that they can be parsed one at a time (on more than one thread) into what the
// parse of the whole text would give: a list file's "tracks" array is nearly all of its text.
struct JsonArraySplit {
    // The root object as written with that array's elements left out ("[]" in their place).
    std::string head;
    // Where each element lies in the text: an object, from its "{" to just past its "}".
    struct Span {
        std::size_t begin = 0, end = 0;
    };
    std::vector<Span> elements;
};

// Splits the root object (from the text's first "{") at its member `member`, whose value must be
// an array of objects. False, with `out` unspecified, whenever the text is not of a shape whose
// pieces are sure to parse to the whole text's document: no such member, or a second one; that
// member's name written with an escape; the value not an array of objects; a comment anywhere in
// the root object (the reader allows them, the scan does not follow them); nesting deeper than
// 500; more than `maxElements` elements; or the root object not closed. Whether the pieces are
// valid JSON is left to their parses: the caller parses the head and each element from its "{"
// once (ParseJsonValueAt), and any that fails means the whole text must be parsed the usual way.
// Pure; any thread.
bool SplitJsonArrayMember(const char* text, std::size_t size, std::string_view member, std::size_t maxElements,
                          JsonArraySplit& out);
