/*
 * Routes the service link's calls to the FakeService that is alive, found through one file-level
 * pointer because the linked callbacks are free functions with no object. Construction sets the
 * pointer and installs the callbacks, and destruction clears both, so one instance may live at a
 * time. A test fills the answers table first, then reads the recorded requests.
 */
#include "tests/library/FakeService.h"

#include <algorithm>

#include "core/json/JsonDocument.h"
#include "core/json/JsonGetters.h"

namespace {

FakeService* gCurrent = nullptr;

int FakeApiGet(const std::string& endpoint, Json::Value& answer) {
    if (!gCurrent) return kLibraryNoAnswer;
    gCurrent->requests.push_back(endpoint);
    const auto found = gCurrent->answers.find(endpoint);
    if (found == gCurrent->answers.end()) return kLibraryNoAnswer;
    const std::string& text = found->second;
    // The text must parse and hold a readable err_code. An answer that parses without one is still
    // left in the caller's value.
    if (!ParseJsonText(answer, text.data(), static_cast<std::int64_t>(text.size()))) return kLibraryNoAnswer;
    std::int32_t code = 0;
    return JsonGetInt(JsonMember(answer, "err_code"), code) ? code : kLibraryNoAnswer;
}

}  // namespace

int FakeIdKind(std::u16string_view id) {
    static const char16_t* const prefixes[] = {u"tr", u"ar", u"al", u"pl", u"rd", u"ps"};
    // A bare prefix is no identifier: "tr" gives -1, "tr1" gives 0.
    if (id.size() <= 2) return -1;
    for (int kind = 0; kind < 6; ++kind) {
        if (id.substr(0, 2) == prefixes[kind]) return kind;
    }
    return -1;
}

bool FakeIsIdForm(std::u16string_view id) {
    // The kind check guarantees more than two characters, so skipping the prefix below stays in
    // range.
    if (FakeIdKind(id) < 0 || id.size() > 128) return false;
    return std::all_of(id.begin() + 2, id.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'-';
    });
}

void LinkFakeIdRules() {
    ServiceLink link;
    link.idKind = &FakeIdKind;
    link.isIdForm = &FakeIsIdForm;
    SetServiceLink(link);
}

FakeService::FakeService() {
    gCurrent = this;
    ServiceLink link;
    link.apiGet = &FakeApiGet;
    link.idKind = &FakeIdKind;
    link.isIdForm = &FakeIsIdForm;
    SetServiceLink(link);
}

FakeService::~FakeService() {
    SetServiceLink(ServiceLink{});
    gCurrent = nullptr;
}

int FakeService::CountOf(const std::string& endpoint) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), endpoint));
}
