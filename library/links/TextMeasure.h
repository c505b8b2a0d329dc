#pragma once

#include <string_view>

// The library's way to the toolkit's text measurement (the toolkit lies beside the library, not
// below it): the width in pixels of a text in the toolkit's normal font. The start-up fills it in
// once the toolkit runs; until then nothing can be measured. UI thread only.
using TextWidthFunction = int (*)(std::u16string_view text);

void SetTextWidthFunction(TextWidthFunction measure);
// The width of the text, or -1 when nothing can measure it.
int MeasureLibraryTextWidth(std::u16string_view text);
