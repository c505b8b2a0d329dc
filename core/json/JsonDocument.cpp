#include "core/json/JsonDocument.h"

#include <cstring>

#include "core/io/FileSource.h"

namespace {

// One attempt of the reader from `begin` to `end`. On failure `covered` tells how far the reader
// got (the rest of the text when it gave up by throwing, as it does past its nesting limit).
bool ParseOnce(const char* begin, const char* end, Json::Value& out, std::int64_t& covered) {
    covered = end - begin;
    try {
        // Default features: comments allowed, any root. One reader per thread, made at its first
        // document and reused for the next ones (each parse starts it afresh).
        thread_local Json::Reader reader;
        if (reader.parse(begin, end, out, /*collectComments=*/false)) return true;
        std::int64_t reached = 0;
        for (const auto& error : reader.getStructuredErrors()) {
            if (error.offset_limit > reached) reached = error.offset_limit;
        }
        if (reached > 0 && reached < covered) covered = reached;
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ParseJsonText(Json::Value& value, const char* text, std::int64_t length, const JsonLimits& limits) {
    if (text == nullptr) return false;
    if (length < 1) length = static_cast<std::int64_t>(std::strlen(text));
    if (length < 1) return false;

    const char* end = text + length;
    const char* from = text;
    const std::int64_t budget = 4 * length;
    std::int64_t spent = 0;
    for (int attempt = 1;; ++attempt) {
        const void* found = std::memchr(from, '{', static_cast<std::size_t>(end - from));
        if (found == nullptr) return false;
        const char* brace = static_cast<const char*>(found);

        // A document too large to build is refused whole, not searched for smaller ones inside.
        std::int64_t scanned = 0;
        const bool bounded = limits.maxValues > 0 || limits.maxDepth > 0;
        if (bounded && !JsonFitsLimits(brace, end, limits, scanned)) return false;
        spent += scanned;

        Json::Value parsed;
        std::int64_t covered = 0;
        if (ParseOnce(brace, end, parsed, covered)) {
            value.swap(parsed);
            return true;
        }
        if (end - brace < 3) return false;
        spent += covered > 0 ? covered : 1;
        if (attempt >= kMaxJsonParseAttempts || spent > budget) return false;
        from = brace + 1;
    }
}

bool ParseJsonValueAt(Json::Value& value, const char* begin, const char* end) {
    if (begin == nullptr || end <= begin) return false;
    Json::Value parsed;
    std::int64_t covered = 0;
    if (!ParseOnce(begin, end, parsed, covered)) return false;
    value.swap(parsed);
    return true;
}

bool ParseJsonBytes(const std::vector<std::uint8_t>& bytes, Json::Value& value, const JsonLimits& limits) {
    if (bytes.empty()) return false;
    return ParseJsonText(value, reinterpret_cast<const char*>(bytes.data()),
                         static_cast<std::int64_t>(bytes.size()), limits);
}

bool LoadJsonFile(Json::Value& value, std::u16string_view path, std::int64_t maxBytes) {
    FileSource source;
    if (!source.Open(path)) return false;
    const std::int64_t size = source.GetSize();
    if (size <= 0 || size > maxBytes) return false;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (source.ReadFully(text.data(), size) != size) return false;
    return ParseJsonText(value, text.data(), size);
}

std::string JsonToCompactText(const Json::Value& value) {
    try {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["commentStyle"] = "None";
        builder["emitUTF8"] = true;
        std::string text = Json::writeString(builder, value);
        text.push_back('\n');
        return text;
    } catch (...) {
        return std::string();
    }
}

bool SaveJsonFile(const Json::Value& value, std::u16string_view path, FileAccess access, std::int64_t maxBytes) {
    const std::string text = JsonToCompactText(value);
    if (text.empty() || static_cast<std::int64_t>(text.size()) > maxBytes) return false;
    return SaveFileAtomically(path, text, access);
}
