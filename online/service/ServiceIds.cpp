/*
 * Translates between ids, kinds, path segments and labels through one table whose row index is the
 * kind. An id's prefix selects the row, and the form test builds on that lookup. Both
 * AppendServiceId overloads run the form test before they write, and BuildIdKindUrl joins these
 * steps into a full address.
 */
#include "online/service/ServiceIds.h"

#include <array>

#include "online/service/ServiceAddress.h"

namespace {

struct KindEntry {
    // Two letters and the literal's terminating null; only the letters are compared.
    char16_t prefix[3];
    const char* segment;
    const char16_t* label;
};

// In ServiceIdKind order; the prefixes are compared in this order.
constexpr std::array<KindEntry, kServiceIdKindCount> kKinds = {{
    {u"tr", "track", u"曲目"},
    {u"ar", "artist", u"艺人"},
    {u"al", "album", u"专辑"},
    {u"pl", "playlist", u"列表"},
    {u"rd", "radio", u"电台"},
    {u"ps", "person", u"用户"},
}};
// The array takes its size from kServiceIdKindCount, so this ties that count to the last
// enumerator.
static_assert(kKinds.size() == kIdKindPerson + 1, "one entry per kind");

bool IsIdCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-';
}

}  // namespace

int GetServiceIdKind(std::u16string_view id) {
    // Guards the reads of id[0] and id[1], and refuses a bare prefix: "tr" has no kind, "tr1" is a
    // track.
    if (id.size() <= 2) return kIdKindNone;
    for (int kind = 0; kind < kServiceIdKindCount; ++kind) {
        const KindEntry& entry = kKinds[static_cast<std::size_t>(kind)];
        if (id[0] == entry.prefix[0] && id[1] == entry.prefix[1]) return kind;
    }
    return kIdKindNone;
}

bool AppendKindPathSegment(int kind, std::string& url) {
    if (kind < 0 || kind >= kServiceIdKindCount) return false;
    url += kKinds[static_cast<std::size_t>(kind)].segment;
    return true;
}

bool AppendIdKindPathSegment(std::u16string_view id, std::string& url) {
    return AppendKindPathSegment(GetServiceIdKind(id), url);
}

const char16_t* GetServiceKindLabel(int kind) {
    if (kind < 0 || kind >= kServiceIdKindCount) return nullptr;
    return kKinds[static_cast<std::size_t>(kind)].label;
}

bool IsServiceIdForm(std::u16string_view id) {
    if (id.size() > kMaxServiceIdLength || GetServiceIdKind(id) == kIdKindNone) return false;
    // The prefix has already matched, and the kind lookup guarantees a third unit, so at least one
    // character is checked here.
    for (std::size_t i = 2; i < id.size(); ++i)
        if (!IsIdCharacter(id[i])) return false;
    return true;
}

bool AppendServiceId(std::string& url, std::u16string_view id) {
    if (!IsServiceIdForm(id)) return false;
    // The narrowing loses nothing, since the form test let only ASCII through.
    for (char16_t c : id) url.push_back(static_cast<char>(c));
    return true;
}

bool AppendServiceId(std::u16string& path, std::u16string_view id) {
    if (!IsServiceIdForm(id)) return false;
    path += id;
    return true;
}

bool BuildIdKindUrl(std::u16string_view id, std::string_view action, std::string& url) {
    url.clear();
    std::string endpoint;
    if (!AppendIdKindPathSegment(id, endpoint)) return false;
    endpoint += '/';
    endpoint += action;
    endpoint += '/';
    // The segment lookup above judges the prefix alone: "ar/x" gets "artist" there and is refused
    // only here. The text built so far is local, so `url` stays empty.
    if (!AppendServiceId(endpoint, id)) return false;
    endpoint += ".json";
    url = ApiUrl(endpoint);
    return !url.empty();
}
