/*
 * Maps an encoding value to a fixed label; the switch has no default, so a number outside the enum
 * drops through to the last return.
 */
#include "core/text/TextEncoding.h"

const char* TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::None:
            return "none";
        case TextEncoding::Ansi:
            return "ansi";
        case TextEncoding::Utf8:
            return "utf-8";
        case TextEncoding::Utf16LE:
            return "utf-16le";
        case TextEncoding::Utf16BE:
            return "utf-16be";
    }
    return "unknown";
}
