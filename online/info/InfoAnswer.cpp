/*
 * Turns an information answer into an InfoPage: header and introduction for any kind, then the
 * track lists that the kind calls for.
 */
#include "online/info/InfoAnswer.h"

#include "core/json/JsonGetters.h"
#include "online/service/ServiceIds.h"
#include "online/tracks/AnswerTracks.h"

bool ReadInfoAnswer(const Json::Value& answer, int kind, InfoPage& page) {
    // A page used before carries nothing over, even when the answer is refused.
    page = InfoPage{};
    if (!answer.isObject()) return false;
    page.header.FromJson(answer);
    JsonGetWString(JsonMember(answer, "intro"), page.intro);
    if (kind == kIdKindArtist) {
        page.lists[0] = ReadAnswerTracks(JsonMember(answer, "featured"), true);
        const Json::Value& works = JsonMember(answer, "works");
        static constexpr const char* kWorks[] = {"single", "ep", "album", "appears_on", "others"};
        // Shifted by one because list 0 holds the featured tracks: "album", at i = 2, fills list
        // 3.
        for (std::size_t i = 0; i < std::size(kWorks); ++i)
            page.lists[i + 1] = ReadAnswerTracks(JsonMember(works, kWorks[i]), true);
    } else if (kind == kIdKindAlbum) {
        page.lists[0] = ReadAnswerTracks(JsonMember(answer, "tracks"), true);
    }
    return true;
}
