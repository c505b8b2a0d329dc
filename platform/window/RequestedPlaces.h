#pragma once

#include <cstddef>
#include <deque>

#include "platform/Monitors.h"

namespace platform {

// The places the program asked the desktop to give a window, oldest first, that the desktop has
// not answered yet, and what each answer means. A window manager answers the requests for the
// windows it manages in order, each with the place it gave: the one asked for, or one it preferred
// (most keep a window partly on the screen and refuse a move that would take it further off); it
// may answer a burst of requests with its last place only. While a window follows the pointer,
// answers to earlier requests keep arriving after the program has asked for newer ones: they tell
// nothing new. UI thread only.
class RequestedPlaces {
public:
    enum class Answer {
        // The window is where the program put it, or on its way there.
        kNothing,
        // The desktop answered a request of the program with another place.
        kRefused,
        // The desktop placed the window by itself (no request of the program was waiting).
        kPlaced,
    };

    // A request went out.
    void Asked(const ScreenRect& place);
    // The desktop says the window is at `place`; `belief` is where the program last put it.
    Answer Answered(const ScreenRect& place, const ScreenRect& belief);
    // The requests still unanswered.
    std::size_t Pending() const { return asked_.size(); }

    // Beyond this many unanswered requests the oldest is forgotten.
    static constexpr std::size_t kMaxPending = 32;

private:
    std::deque<ScreenRect> asked_;
};

}  // namespace platform
