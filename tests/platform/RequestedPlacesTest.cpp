#include <gtest/gtest.h>

#include <vector>

#include "platform/window/RequestedPlaces.h"

namespace {

using platform::RequestedPlaces;
using platform::ScreenRect;
using Answer = RequestedPlaces::Answer;

ScreenRect At(std::int32_t x) { return {x, 100, 380, 269}; }

// Each case: the places asked for in order, then the desktop's answers with what each one means.
// The program's belief is its last request, as the window backend keeps it, until an answer is
// news: then the answer.
struct Case {
    const char* what;
    std::vector<std::int32_t> asked;
    std::vector<std::pair<std::int32_t, Answer>> answers;
};

const Case kCases[] = {
    {"each request granted in turn",
     {700, 710, 720},
     {{700, Answer::kNothing}, {710, Answer::kNothing}, {720, Answer::kNothing}}},
    {"a burst answered with its last place", {700, 710, 720}, {{720, Answer::kNothing}}},
    {"the latest request refused", {980, 1091}, {{980, Answer::kNothing}, {986, Answer::kRefused}}},
    // Answered with the place the window already had: Qt passes nothing on for it.
    {"refused with the last place given", {985, 987}, {{986, Answer::kRefused}, {986, Answer::kNothing}}},
    {"refused while newer requests wait",
     {1091, 1101, 1111},
     {{986, Answer::kRefused}, {986, Answer::kNothing}, {986, Answer::kNothing}}},
    {"a refusal undone by a granted newer request",
     {1091, 900},
     {{986, Answer::kRefused}, {900, Answer::kPlaced}}},
    {"moved by the desktop with nothing asked", {}, {{400, Answer::kPlaced}}},
    {"the window already where it was put", {}, {{700, Answer::kNothing}}},
};

TEST(RequestedPlaces, EachAnswerIsNewsOnlyWhenTheWindowIsNotWhereTheProgramPutItOrOnItsWay) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RequestedPlaces places;
        ScreenRect belief = At(700);
        for (std::int32_t x : c.asked) {
            places.Asked(At(x));
            belief = At(x);
        }
        for (const auto& [x, meaning] : c.answers) {
            SCOPED_TRACE(x);
            EXPECT_EQ(places.Answered(At(x), belief), meaning);
            if (meaning != Answer::kNothing) belief = At(x);
        }
    }
}

TEST(RequestedPlaces, ADesktopThatAnswersNothingLeavesABoundedQueue) {
    RequestedPlaces places;
    for (std::int32_t x = 0; x < 100; ++x) places.Asked(At(x));
    EXPECT_EQ(places.Pending(), RequestedPlaces::kMaxPending);
    EXPECT_EQ(places.Answered(At(99), At(99)), Answer::kNothing);
    EXPECT_EQ(places.Pending(), 0u);
}

}  // namespace
