/*
 * Builds the messenger's lines from raw string literals, where \0 stays two characters instead of
 * becoming a null.
 */
#include "app/msn/MsnNowPlayingText.h"

std::u16string MsnPublishingText(std::u16string_view title, std::u16string_view artists, bool signature) {
    std::u16string text = uR"(KELVARO\0Music\01\0{0}\0)";
    text += title;
    text += uR"(\0)";
    text += artists;
    if (signature) text += u" - KELVARO";
    text += uR"(\0\0WMContentID\0)";
    return text;
}

std::u16string MsnClearingText() { return uR"(\0Music\00\0{0}\0\0\0\0\0)"; }
