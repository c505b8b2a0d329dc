#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/links/ServiceLink.h"

// Stands in for the service client while it lives: answers endpoints from a table (anything else
// gets no answer), records every request, and gives identifiers the service's kinds and form
// (two-letter prefix, then ASCII letters, digits, "_" or "-"). Restores an empty link at the end.
class FakeService {
public:
    FakeService();
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    int CountOf(const std::string& endpoint) const;

    std::map<std::string, std::string> answers;  // endpoint -> answer text
    std::vector<std::string> requests;
};

// The kinds and the form check alone (no requests).
int FakeIdKind(std::u16string_view id);
bool FakeIsIdForm(std::u16string_view id);
void LinkFakeIdRules();
