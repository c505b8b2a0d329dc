/*
 * Prepares what a search request needs: a bounded query text and the address of one page. The
 * address is put together as an endpoint first, and ApiUrl then sets the service's base before it.
 * An empty string stands for "no request" at each step.
 */
#include "online/search/SearchQuery.h"

#include "core/text/SimplifiedChinese.h"
#include "core/util/Trim.h"
#include "online/http/UrlText.h"
#include "online/search/SearchKinds.h"
#include "online/service/ServiceAddress.h"
#include "online/service/ServiceIds.h"

std::u16string TrimSearchText(std::u16string_view text) {
    std::u16string_view trimmed = TrimBlanks(text);
    if (trimmed.size() > kMaxSearchQueryUnits) {
        std::size_t keep = kMaxSearchQueryUnits;
        // A high surrogate as the last unit kept would be half a character.
        if (trimmed[keep - 1] >= 0xD800 && trimmed[keep - 1] <= 0xDBFF) --keep;
        // The cut can leave blanks at the new end, so the text is trimmed again and may end up
        // shorter than 256 units.
        trimmed = TrimBlanks(trimmed.substr(0, keep));
    }
    return std::u16string(trimmed);
}

std::string BuildSearchUrl(int kind, std::u16string_view query, std::int32_t start) {
    if (query.empty()) return {};
    std::string endpoint;
    if (!AppendKindPathSegment(kind, endpoint)) return {};
    std::u16string simplified(query);
    ToSimplifiedChinese(simplified);
    endpoint += "/search.json?q=";
    AppendPercentEncoded(endpoint, simplified);
    endpoint += "&start=";
    // "start" is a result position, not a page number: after one full page it is 25.
    AppendDecimal(endpoint, start);
    endpoint += "&offset=";
    AppendDecimal(endpoint, kSearchPageSize);
    return ApiUrl(endpoint);
}
