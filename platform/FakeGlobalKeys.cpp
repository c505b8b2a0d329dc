#include <algorithm>
#include <map>

#include "platform/GlobalKeyBackend.h"
#include "platform/GlobalKeysTesting.h"

namespace platform {
namespace {

// The fake display's grabs. UI thread only.
struct FakeDisplay {
    std::vector<FakeKeyGrab> ours;
    std::vector<FakeKeyGrab> others;
    std::vector<FakeKeyGrab> waiting;  // another program's, taken the moment they are free
    std::map<std::uint32_t, std::uint32_t> movedKeys;  // keysym -> key code
};

FakeDisplay& Display() {
    static FakeDisplay display;
    return display;
}

bool Holds(const std::vector<FakeKeyGrab>& grabs, const FakeKeyGrab& grab) {
    return std::find(grabs.begin(), grabs.end(), grab) != grabs.end();
}

// Like the X server: every grab of the request is made or refused on its own, and the refused
// ones come back as errors; the caller then releases the rest.
class FakeBackend final : public detail::GlobalKeyBackend {
public:
    std::vector<std::uint32_t> KeycodesOf(std::uint32_t keysym) override {
        const auto moved = Display().movedKeys.find(keysym);
        return {moved == Display().movedKeys.end() ? keysym : moved->second};
    }
    std::uint16_t NumLockMask() override { return kXMod2Mask; }
    bool Grab(std::uint32_t keycode, const std::vector<std::uint16_t>& masks) override {
        FakeDisplay& d = Display();
        bool all = true;
        for (const std::uint16_t mask : masks) {
            const FakeKeyGrab grab{keycode, mask};
            if (Holds(d.others, grab))
                all = false;
            else if (!Holds(d.ours, grab))
                d.ours.push_back(grab);
        }
        if (!all) Ungrab(keycode, masks);
        return all;
    }
    void Ungrab(std::uint32_t keycode, const std::vector<std::uint16_t>& masks) override {
        FakeDisplay& d = Display();
        for (const std::uint16_t mask : masks) {
            const FakeKeyGrab grab{keycode, mask};
            if (!Holds(d.ours, grab)) continue;
            std::erase(d.ours, grab);
            if (Holds(d.waiting, grab)) d.others.push_back(grab);
        }
    }
};

}  // namespace

namespace detail {
std::unique_ptr<GlobalKeyBackend> OpenFakeGlobalKeyBackend() { return std::make_unique<FakeBackend>(); }
}  // namespace detail

void UseFakeGlobalKeysForTesting(bool on) {
    detail::ResetGlobalKeys(on);
    Display().ours.clear();
    if (on) {
        Display().others.clear();
        Display().waiting.clear();
        Display().movedKeys.clear();
    }
}

std::vector<FakeKeyGrab> FakeGlobalKeyGrabs() { return Display().ours; }

void SetFakeGrabOfOtherProgram(const FakeKeyGrab& grab, bool held) {
    std::erase(Display().others, grab);
    if (held) Display().others.push_back(grab);
}

void SetFakeProgramWaitingFor(const FakeKeyGrab& grab) { Display().waiting.push_back(grab); }

bool FakeGlobalKeyPress(std::uint32_t keycode, std::uint16_t state) {
    // A passive grab takes the press when the modifiers match it exactly.
    if (!Holds(Display().ours, FakeKeyGrab{keycode, static_cast<std::uint16_t>(state & 0xFF)})) return false;
    detail::DeliverGlobalKeyPress(keycode, state);
    return true;
}

void MoveFakeKey(std::uint32_t keysym, std::uint32_t keycode) {
    // The grabs are made anew on the new mapping, after the old one has released them.
    detail::KeyboardMappingChanged([keysym, keycode] { Display().movedKeys[keysym] = keycode; });
}

}  // namespace platform
