#include "core/text/TextConvert.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Length of the well-formed UTF-8 sequence at p (1..4), or 0 when the bytes there do not
// start one; `bad` then holds how many bytes make up the maximal ill-formed subpart.
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t avail, std::size_t& bad, char32_t& cp) {
    const unsigned char b0 = p[0];
    bad = 1;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // no overlong forms
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        if (i >= avail) return 0;
        const unsigned char b = p[i];
        const unsigned char l = (i == 1) ? lo : 0x80;
        const unsigned char h = (i == 1) ? hi : 0xBF;
        if (b < l || b > h) return 0;
        cp = (cp << 6) | (b & 0x3F);
        bad = i + 1;
    }
    return need + 1;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The configured legacy code page. Readers take a copy under the mutex; each thread keeps
// its own iconv descriptors (they are not shareable) and reopens them when the generation moves.
std::mutex gCodePageMutex;
std::string gCodePage = "GB18030";
std::atomic<unsigned> gCodePageGeneration{1};

class IconvPair {
public:
    ~IconvPair() { Close(); }

    bool Ready() {
        const unsigned generation = gCodePageGeneration.load(std::memory_order_acquire);
        if (generation == generation_) return toWide_ != kNone && fromWide_ != kNone;
        Close();
        const std::string page = GetAnsiCodePage();
        toWide_ = iconv_open("UTF-16LE", page.c_str());
        fromWide_ = iconv_open(page.c_str(), "UTF-16LE");
        generation_ = generation;
        return toWide_ != kNone && fromWide_ != kNone;
    }
    iconv_t toWide() const { return toWide_; }
    iconv_t fromWide() const { return fromWide_; }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    void Close() {
        if (toWide_ != kNone) iconv_close(toWide_);
        if (fromWide_ != kNone) iconv_close(fromWide_);
        toWide_ = fromWide_ = kNone;
    }
    unsigned generation_ = 0;
    iconv_t toWide_ = kNone;
    iconv_t fromWide_ = kNone;
};

thread_local IconvPair tIconv;

// UTF-8 to UTF-16. A byte that starts no sequence becomes, with `escapeBytes`, the unit
// U+DC00 + byte (only the first byte: what follows may start a sequence of its own), else one
// U+FFFD for the maximal ill-formed subpart.
std::u16string DecodeUtf8(std::string_view text, bool escapeBytes) {
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0, n = text.size();
    while (i < n) {
        std::size_t bad;
        char32_t cp;
        const std::size_t len = Utf8SequenceLength(p + i, n - i, bad, cp);
        if (len != 0) {
            AppendCodePoint(out, cp);
            i += len;
        } else if (escapeBytes) {
            out.push_back(static_cast<char16_t>(0xDC00 + p[i]));
            ++i;
        } else {
            out.push_back(kReplacement);
            i += bad;
        }
    }
    return out;
}

bool AllAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0, n = bytes.size();
    while (i < n) {
        std::size_t bad;
        char32_t cp;
        const std::size_t len = Utf8SequenceLength(p + i, n - i, bad, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::u16string Utf8ToWide(std::string_view text) { return DecodeUtf8(text, false); }

std::string WideToUtf8(std::u16string_view text) {
    // Counted first, then written through a pointer into room sized once: no growth and no
    // check per byte.
    const auto isPair = [&text](std::size_t i) {
        return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF;
    };
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (isPair(i)) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;  // a lone surrogate becomes the replacement character
        }
    }
    std::string out(bytes, '\0');
    char* p = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp < 0x80) {
            *p++ = static_cast<char>(cp);
            continue;
        }
        if (isPair(i)) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x800) {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (cp >> 12));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

// The legacy code page's reading of the bytes. Lenient: a byte that is no character becomes one
// U+FFFD and the reading goes on. Strict: the first such byte gives false.
bool ConvertAnsi(std::string_view text, std::u16string& out, bool strict) {
    out.clear();
    if (text.empty()) return true;
    if (AllAscii(text) || !tIconv.Ready()) {
        // ASCII is the same in every supported code page; without a converter keep what we can.
        out.reserve(text.size());
        for (unsigned char c : text) {
            if (c >= 0x80 && strict) {
                out.clear();
                return false;
            }
            out.push_back(c < 0x80 ? c : kReplacement);
        }
        return true;
    }
    iconv_t cd = tIconv.toWide();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char16_t buffer[512];
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof(buffer);
        const std::size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        const std::size_t produced = (sizeof(buffer) - outLeft) / 2;
        for (std::size_t i = 0; i < produced; ++i) {
            // iconv writes little-endian units; this program only runs on little-endian machines.
            out.push_back(buffer[i]);
        }
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (strict) {
                out.clear();
                return false;
            }
            // EILSEQ or an incomplete sequence at the end: one replacement, skip one byte.
            out.push_back(kReplacement);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

constexpr char16_t kFirstByteUnit = 0xDC80;
constexpr char16_t kLastByteUnit = 0xDCFF;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The byte unit at i, standing alone (not the second half of a pair).
bool IsByteUnitAt(std::u16string_view text, std::size_t i) {
    return text[i] >= kFirstByteUnit && text[i] <= kLastByteUnit && !(i > 0 && IsHighSurrogate(text[i - 1]));
}

}  // namespace

std::u16string AnsiToWide(std::string_view text) {
    std::u16string out;
    ConvertAnsi(text, out, false);
    return out;
}

bool TryAnsiToWide(std::string_view text, std::u16string& out) { return ConvertAnsi(text, out, true); }

std::u16string NameBytesToWide(std::string_view bytes) { return DecodeUtf8(bytes, true); }

bool WideToNameBytes(std::u16string_view text, std::string& out) {
    out.clear();
    std::size_t from = 0;  // the start of the run of text not yet written
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c)) {
            if (i + 1 >= text.size() || !IsLowSurrogate(text[i + 1])) {
                out.clear();
                return false;
            }
            ++i;
        } else if (c >= kFirstByteUnit && c <= kLastByteUnit) {
            out += WideToUtf8(text.substr(from, i - from));
            out.push_back(static_cast<char>(c - 0xDC00));
            from = i + 1;
        } else if (IsLowSurrogate(c)) {
            out.clear();
            return false;
        }
    }
    out += WideToUtf8(text.substr(from));
    return true;
}

bool HoldsNameBytes(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsByteUnitAt(text, i)) return true;
    }
    return false;
}

std::u16string NameForDisplay(std::u16string_view text) {
    if (!HoldsNameBytes(text)) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = text.find(u'/', begin);
        if (end == std::u16string_view::npos) end = text.size();
        const std::u16string_view part = text.substr(begin, end - begin);
        std::string bytes;
        std::u16string legacy;
        if (!HoldsNameBytes(part)) {
            out += part;
        } else if (WideToNameBytes(part, bytes) && TryAnsiToWide(bytes, legacy)) {
            out += legacy;
        } else {
            for (std::size_t i = 0; i < part.size(); ++i)
                out.push_back(IsByteUnitAt(part, i) ? kReplacement : part[i]);
        }
        if (end == text.size()) break;
        out.push_back(u'/');
        begin = end + 1;
    }
    return out;
}

std::string WideToAnsi(std::u16string_view text) {
    std::string out;
    if (text.empty()) return out;
    bool ascii = true;
    for (char16_t c : text)
        if (c >= 0x80) ascii = false;
    if (ascii || !tIconv.Ready()) {
        for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    iconv_t cd = tIconv.fromWide();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * 2;
    char buffer[1024];
    while (inLeft > 0) {
        char* outp = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        out.append(buffer, sizeof(buffer) - outLeft);
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // A lone surrogate or a character the code page lacks.
            out.push_back('?');
            in += 2;
            inLeft = inLeft >= 2 ? inLeft - 2 : 0;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

bool SetAnsiCodePage(const std::string& name) {
    iconv_t probe = iconv_open("UTF-16LE", name.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(probe);
    {
        std::lock_guard<std::mutex> lock(gCodePageMutex);
        gCodePage = name;
    }
    gCodePageGeneration.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

std::string GetAnsiCodePage() {
    std::lock_guard<std::mutex> lock(gCodePageMutex);
    return gCodePage;
}
