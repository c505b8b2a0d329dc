#include "platform/window/RequestedPlaces.h"

#include <algorithm>

namespace platform {

void RequestedPlaces::Asked(const ScreenRect& place) {
    asked_.push_back(place);
    if (asked_.size() > kMaxPending) asked_.pop_front();
}

RequestedPlaces::Answer RequestedPlaces::Answered(const ScreenRect& place, const ScreenRect& belief) {
    // Granted: that request and every one before it are answered.
    const auto granted = std::find(asked_.begin(), asked_.end(), place);
    if (granted != asked_.end()) {
        asked_.erase(asked_.begin(), granted + 1);
        return asked_.empty() && !(place == belief) ? Answer::kPlaced : Answer::kNothing;
    }
    const bool waiting = !asked_.empty();
    // Which of the waiting requests this answers is not told; the window stands where the answer
    // says, and the requests before it are answered. Those after it get answers of their own,
    // which either match where the window now is or tell where the desktop takes it.
    asked_.clear();
    if (place == belief) return Answer::kNothing;
    return waiting ? Answer::kRefused : Answer::kPlaced;
}

}  // namespace platform
