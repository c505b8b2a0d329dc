/*
 * Copies the sheet into a fixed buffer, where a UTF-8 sheet may have at most 32768 - 3 = 32765
 * bytes; a rejected one changes nothing.
 */
#include "library/filling/CueCaptureSink.h"

#include <cstring>

void CueCaptureSink::OnCueSheet(const char* bytes, int length, bool isUtf8) {
    if (!bytes || length <= 0 || length > kMaxSheetBytes) return;
    const int prefix = isUtf8 ? 3 : 0;
    if (length + prefix > kBufferBytes) return;
    if (isUtf8) {
        buffer_[0] = 0xEF;
        buffer_[1] = 0xBB;
        buffer_[2] = 0xBF;
    }
    std::memcpy(buffer_.data() + prefix, bytes, static_cast<std::size_t>(length));
    size_ = length + prefix;
}
