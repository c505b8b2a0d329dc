#include "engine/input/ZipNameReading.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "core/text/TextConvert.h"

namespace {

enum class Script { Ascii, AsciiLetter, Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, Other };

// The class of a character of the UTF-8 reading below U+0800: the letters of the alphabets whose
// two-byte sequences a GBK name can turn into, and everything else (symbols, modifiers,
// combining marks, scripts no GBK-sized name is written in) as Other.
Script Classify(char32_t c) {
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? Script::AsciiLetter : Script::Ascii;
    if (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) return Script::Latin;
    if (c == 0x386 || (c >= 0x388 && c <= 0x3FF)) return Script::Greek;
    if (c >= 0x400 && c <= 0x4FF && !(c >= 0x482 && c <= 0x489)) return Script::Cyrillic;
    if ((c >= 0x531 && c <= 0x556) || (c >= 0x561 && c <= 0x587)) return Script::Armenian;
    if (c >= 0x5D0 && c <= 0x5EA) return Script::Hebrew;
    if ((c >= 0x620 && c <= 0x64A) || (c >= 0x671 && c <= 0x6D3)) return Script::Arabic;
    return Script::Other;
}

// The code points of bytes known to be valid UTF-8.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Characters of three- and four-byte UTF-8 sequences that real names hold: CJK ideographs, kana,
// Hangul, their punctuation and full-width forms, general punctuation, and the other planes. A
// GBK name that passes as UTF-8 with such a sequence turns into rarer blocks (瑜会发 reads as
// 褻 and the combining mark U+1DE2).
bool IsCommonWideCharacter(char32_t c) {
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x10000;
}

// True when every non-ASCII byte pair of the name is a GB2312 hanzi (the 6,763 common
// characters: lead B0-F7, trail A1-FE, without the empty end of row D7).
bool IsCommonChinese(std::string_view bytes) {
    bool any = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) continue;
        if (i + 1 >= bytes.size()) return false;
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE || (lead == 0xD7 && trail > 0xF9)) return false;
        any = true;
    }
    return any;
}

// True when the characters (all below U+0800) read as text: no symbols or other classes, the
// letters of one alphabet, each in a word. A word of Latin letters holds an ASCII letter too
// (Beyoncé, Café); one of another alphabet has at least two of its letters (кино).
bool IsPlausibleText(const std::vector<char32_t>& text) {
    Script script = Script::Ascii;
    for (char32_t c : text) {
        const Script s = Classify(c);
        if (s == Script::Other) return false;
        if (s == Script::Ascii || s == Script::AsciiLetter) continue;
        if (script != Script::Ascii && script != s) return false;  // alphabets mixed
        script = s;
    }
    std::size_t asciiLetters = 0, letters = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const Script s = i < text.size() ? Classify(text[i]) : Script::Ascii;
        if (s == script) {
            ++letters;
        } else if (s == Script::AsciiLetter && script == Script::Latin) {
            ++asciiLetters;
        } else {
            // The end of a word.
            if (letters > 0 && (script == Script::Latin ? asciiLetters == 0 : letters < 2)) return false;
            letters = asciiLetters = 0;
        }
    }
    return true;
}

bool IsChineseCodePage(std::string page) {
    std::transform(page.begin(), page.end(), page.begin(), [](unsigned char c) { return std::toupper(c); });
    return page == "GB18030" || page == "GBK" || page == "CP936" || page == "GB2312" || page == "EUC-CN";
}

}  // namespace

bool FlaglessNameIsUtf8(std::string_view stored, bool chineseCodePage) {
    if (!IsValidUtf8(stored)) return false;
    if (!chineseCodePage) return true;
    const std::vector<char32_t> text = CodePoints(stored);
    if (std::none_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x80; })) return true;
    // Three- and four-byte sequences of common blocks are what UTF-8 names hold; GBK seldom forms
    // them.
    const bool anyWide = std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x800; });
    if (anyWide && std::all_of(text.begin(), text.end(),
                               [](char32_t c) { return c < 0x800 || IsCommonWideCharacter(c); })) {
        return true;
    }
    return !IsCommonChinese(stored) || (!anyWide && IsPlausibleText(text));
}

bool ZipHostDecidesNames(std::uint8_t host) {
    switch (host) {
        case 0:   // MS-DOS and OS/2 FAT
        case 3:   // Unix
        case 10:  // Windows NTFS
        case 11:  // NTFS as Info-ZIP numbers it
        case 14:  // VFAT
        case 19:  // macOS
            return true;
        default:
            return false;
    }
}

bool FindZipUnicodePath(std::string_view extra, std::string_view stored, std::string& utf8) {
    utf8.clear();
    constexpr std::uint16_t kUnicodePath = 0x7075;
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const auto byteAt = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(extra[i]));
        };
        const std::uint16_t id = static_cast<std::uint16_t>(byteAt(at) | (byteAt(at + 1) << 8));
        const std::size_t size = byteAt(at + 2) | (byteAt(at + 3) << 8);
        const std::size_t body = at + 4;
        if (body + size > extra.size()) return false;  // a field that runs past the end: none trusted
        if (id == kUnicodePath && size >= 5 && byteAt(body) == 1) {
            const std::uint32_t crc = byteAt(body + 1) | (byteAt(body + 2) << 8) | (byteAt(body + 3) << 16) |
                                      (byteAt(body + 4) << 24);
            const uLong actual = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(stored.data()),
                                       static_cast<uInt>(stored.size()));
            const std::string_view name = extra.substr(body + 5, size - 5);
            // A renamed member keeps a field that no longer matches: its stored name holds.
            if (crc == static_cast<std::uint32_t>(actual) && !name.empty() && IsValidUtf8(name)) {
                utf8.assign(name);
                return true;
            }
        }
        at = body + size;
    }
    return false;
}

bool IsOpenNonUtf8Name(const ZipStoredName& name) {
    if (name.utf8Flag || ZipHostDecidesNames(name.host) || IsValidUtf8(name.bytes)) return false;
    std::string unicode;
    return !FindZipUnicodePath(name.extra, name.bytes, unicode);
}

ZipNameReading::ZipNameReading(bool openNonUtf8)
    : legacyOnly_(openNonUtf8), chineseCodePage_(IsChineseCodePage(GetAnsiCodePage())) {}

std::u16string ZipNameReading::Read(const ZipStoredName& stored, std::vector<std::u16string>* earlier) const {
    if (earlier) earlier->clear();
    // 1. Every version read flagged names as UTF-8.
    if (stored.utf8Flag) return Utf8ToWide(stored.bytes);
    const bool valid = IsValidUtf8(stored.bytes);
    std::u16string name;
    std::string unicode;
    if (FindZipUnicodePath(stored.extra, stored.bytes, unicode)) {
        // 2.
        name = Utf8ToWide(unicode);
    } else if (stored.host == 3 || stored.host == 19) {
        // 3. Unix and macOS.
        name = valid ? Utf8ToWide(stored.bytes) : AnsiToWide(stored.bytes);
    } else if (ZipHostDecidesNames(stored.host)) {
        // 3. DOS and Windows.
        if (!TryAnsiToWide(stored.bytes, name))
            name = valid ? Utf8ToWide(stored.bytes) : AnsiToWide(stored.bytes);
    } else {
        // 4.
        const bool utf8 = valid && !legacyOnly_ && FlaglessNameIsUtf8(stored.bytes, chineseCodePage_);
        name = utf8 ? Utf8ToWide(stored.bytes) : AnsiToWide(stored.bytes);
    }
    if (earlier) {
        std::u16string readings[] = {valid ? Utf8ToWide(stored.bytes) : std::u16string(),
                                     AnsiToWide(stored.bytes)};
        for (std::u16string& reading : readings) {
            if (reading.empty() || reading == name) continue;
            if (std::find(earlier->begin(), earlier->end(), reading) == earlier->end())
                earlier->push_back(std::move(reading));
        }
    }
    return name;
}
