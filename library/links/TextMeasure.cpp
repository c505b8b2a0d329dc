/*
 * Passes text to a replaceable width function, giving -1 while none is set.
 */
#include "library/links/TextMeasure.h"

namespace {

TextWidthFunction gMeasure = nullptr;

}  // namespace

void SetTextWidthFunction(TextWidthFunction measure) { gMeasure = measure; }

int MeasureLibraryTextWidth(std::u16string_view text) { return gMeasure ? gMeasure(text) : -1; }
