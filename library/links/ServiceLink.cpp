#include "library/links/ServiceLink.h"

namespace {

// Plain function pointers (constant-initialised, nothing to destroy), so that lists destroyed at
// exit may still ask it safely.
ServiceLink gLink;

}  // namespace

void SetServiceLink(const ServiceLink& link) { gLink = link; }

int ServiceApiGet(const std::string& endpoint, Json::Value& answer) {
    return gLink.apiGet ? gLink.apiGet(endpoint, answer) : kLibraryNoAnswer;
}

IdKind ServiceIdKindOf(std::u16string_view id) {
    if (!gLink.idKind) return IdKind::None;
    const int kind = gLink.idKind(id);
    return kind >= 0 && kind <= 5 ? static_cast<IdKind>(kind) : IdKind::None;
}

bool HasServiceIdForm(std::u16string_view id) { return gLink.isIdForm && gLink.isIdForm(id); }
