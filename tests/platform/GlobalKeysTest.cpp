#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

#include <vector>

#include "platform/GlobalKeyTable.h"
#include "platform/GlobalKeys.h"
#include "platform/GlobalKeysTesting.h"

namespace {

using platform::FakeKeyGrab;
using platform::GlobalKey;
using platform::GlobalKeyState;
using platform::kXControlMask;
using platform::kXLockMask;
using platform::kXMod1Mask;
using platform::kXMod2Mask;
using platform::kXShiftMask;

constexpr std::uint16_t kCtrlAlt = kXControlMask | kXMod1Mask;

// The four grabs of one combination: as it is, with CapsLock, with NumLock, with both.
std::vector<FakeKeyGrab> LockVariants(std::uint32_t keycode, std::uint16_t modifiers) {
    return {{keycode, modifiers},
            {keycode, static_cast<std::uint16_t>(modifiers | kXLockMask)},
            {keycode, static_cast<std::uint16_t>(modifiers | kXMod2Mask)},
            {keycode, static_cast<std::uint16_t>(modifiers | kXLockMask | kXMod2Mask)}};
}

class GlobalKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseFakeGlobalKeysForTesting(true);
        platform::SetGlobalKeyHandler([this](const GlobalKey& key) { pressed_.push_back(key); });
    }
    void TearDown() override {
        platform::SetGlobalKeyHandler(nullptr);
        platform::UseFakeGlobalKeysForTesting(false);
    }
    std::vector<GlobalKey> pressed_;
};

TEST(GlobalKeyTableTest, EachKeyIsGrabbedUnderItsUnshiftedSymbol) {
    const struct {
        std::uint32_t virtualKey;
        std::uint32_t keysym;
    } cases[] = {
        {'A', XK_a},
        {'Z', XK_z},
        {'0', XK_0},
        {'9', XK_9},
        {0x70, XK_F1},
        {0x74, XK_F5},
        {0x87, XK_F24},
        {0x60, XK_KP_0},
        {0x69, XK_KP_9},
        {0x6F, XK_KP_Divide},
        {0x21, XK_Prior},
        {0x27, XK_Right},
        {0x0D, XK_Return},
        {0xBA, XK_semicolon},
        {0xDE, XK_apostrophe},
        {0xB3, XF86XK_AudioPlay},
        {0xB1, XF86XK_AudioPrev},
        {0xB0, XF86XK_AudioNext},
        {0xB2, XF86XK_AudioStop},
        {0xAD, XF86XK_AudioMute},
        {0xAE, XF86XK_AudioLowerVolume},
        {0xAF, XF86XK_AudioRaiseVolume},
        // No symbol: nothing to grab.
        {0, 0},
        {0x88, 0},
        {0x5B, 0},
        {0xFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::GlobalKeySymOf(c.virtualKey), c.keysym) << c.virtualKey;
        // The key a press is captured as is the key grabbed: the way back gives the same code.
        if (c.keysym != 0) EXPECT_EQ(platform::VirtualKeyOfGlobalKeySym(c.keysym), c.virtualKey) << c.keysym;
    }
    // Either case of a letter is its key; the signs a key gives with Shift have no code of their
    // own (the keyboard map names the key that carries them).
    EXPECT_EQ(platform::VirtualKeyOfGlobalKeySym(XK_Q), 'Q');
    EXPECT_EQ(platform::VirtualKeyOfGlobalKeySym(XK_minus), 0xBDu);
    for (const std::uint32_t shifted : {XK_exclam, XK_at, XK_underscore, XK_asterisk, XK_plus})
        EXPECT_EQ(platform::VirtualKeyOfGlobalKeySym(shifted), 0u) << shifted;
}

TEST_F(GlobalKeysTest, EachKeyIsGrabbedWithTheFourLockVariantsAndReleasedWhenNoLongerAsked) {
    const GlobalKey f5{0x74, true, true, true};
    const GlobalKey play{0xB3};
    platform::SetGlobalKeys({f5, play});
    std::vector<FakeKeyGrab> expected = LockVariants(XK_F5, kCtrlAlt | kXShiftMask);
    for (const FakeKeyGrab& g : LockVariants(XF86XK_AudioPlay, 0)) expected.push_back(g);
    EXPECT_EQ(platform::FakeGlobalKeyGrabs(), expected);
    EXPECT_EQ(platform::GetGlobalKeyState(f5), GlobalKeyState::Grabbed);
    EXPECT_EQ(platform::GetGlobalKeyState(play), GlobalKeyState::Grabbed);

    // The same set again changes nothing; a smaller one lets go of the rest; none lets go of all.
    platform::SetGlobalKeys({f5, play});
    EXPECT_EQ(platform::FakeGlobalKeyGrabs(), expected);
    platform::SetGlobalKeys({play});
    EXPECT_EQ(platform::FakeGlobalKeyGrabs(), LockVariants(XF86XK_AudioPlay, 0));
    EXPECT_EQ(platform::GetGlobalKeyState(f5), GlobalKeyState::Unavailable);
    platform::SetGlobalKeys({});
    EXPECT_TRUE(platform::FakeGlobalKeyGrabs().empty());
    EXPECT_EQ(platform::GetGlobalKeyState(play), GlobalKeyState::Unavailable);
}

TEST_F(GlobalKeysTest, AKeyAnotherProgramHoldsInAnyLockStateIsRefusedWholeAndAskedForAgainLater) {
    const GlobalKey right{0x27, true, true, false};
    const GlobalKey left{0x25, true, true, false};
    // Held only with NumLock on: a grab that works only with NumLock off is no grab at all.
    const FakeKeyGrab held{XK_Right, kCtrlAlt | kXMod2Mask};
    platform::SetFakeGrabOfOtherProgram(held, true);
    platform::SetGlobalKeys({right, left});
    EXPECT_EQ(platform::GetGlobalKeyState(right), GlobalKeyState::Refused);
    EXPECT_EQ(platform::GetGlobalKeyState(left), GlobalKeyState::Grabbed);
    EXPECT_EQ(platform::FakeGlobalKeyGrabs(), LockVariants(XK_Left, kCtrlAlt));
    EXPECT_FALSE(platform::FakeGlobalKeyPress(XK_Right, kCtrlAlt));

    // Once the other program lets go, the next change of the set takes it.
    platform::SetFakeGrabOfOtherProgram(held, false);
    platform::SetGlobalKeys({right, left});
    EXPECT_EQ(platform::GetGlobalKeyState(right), GlobalKeyState::Grabbed);
    EXPECT_TRUE(platform::FakeGlobalKeyPress(XK_Right, kCtrlAlt | kXMod2Mask));
    ASSERT_EQ(pressed_.size(), 1u);
    EXPECT_EQ(pressed_[0], right);
}

TEST_F(GlobalKeysTest, PressesArriveWhateverTheLocksButOnlyWithExactlyTheModifiers) {
    const GlobalKey right{0x27, true, true, false};
    const GlobalKey shiftRight{0x27, true, true, true};
    platform::SetGlobalKeys({right});
    for (const int locks : {0, kXLockMask | 0, kXMod2Mask | 0, kXLockMask | kXMod2Mask}) {
        EXPECT_TRUE(platform::FakeGlobalKeyPress(XK_Right, static_cast<std::uint16_t>(kCtrlAlt | locks)))
            << locks;
    }
    // A mouse button held (a bit above the modifiers) is no modifier.
    EXPECT_TRUE(platform::FakeGlobalKeyPress(XK_Right, kCtrlAlt | 0x100));
    EXPECT_FALSE(platform::FakeGlobalKeyPress(XK_Right, kCtrlAlt | kXShiftMask));
    EXPECT_FALSE(platform::FakeGlobalKeyPress(XK_Right, kXControlMask));
    EXPECT_FALSE(platform::FakeGlobalKeyPress(XK_Left, kCtrlAlt));
    EXPECT_EQ(pressed_, std::vector<GlobalKey>(5, right));

    // With Shift asked for as well, each combination reaches its own key.
    pressed_.clear();
    platform::SetGlobalKeys({right, shiftRight});
    EXPECT_TRUE(platform::FakeGlobalKeyPress(XK_Right, kCtrlAlt | kXShiftMask | kXMod2Mask));
    EXPECT_TRUE(platform::FakeGlobalKeyPress(XK_Right, kCtrlAlt));
    EXPECT_EQ(pressed_, (std::vector<GlobalKey>{shiftRight, right}));
}

TEST_F(GlobalKeysTest, CtrlAltWithF1ToF12IsKeptByTheServerAndNeverGrabbed) {
    const struct {
        GlobalKey key;
        bool reserved;
    } cases[] = {
        {{0x70, true, true, false}, true},    // Ctrl+Alt+F1
        {{0x74, true, true, false}, true},    // Ctrl+Alt+F5
        {{0x7B, true, true, false}, true},    // Ctrl+Alt+F12
        {{0x7C, true, true, false}, false},   // Ctrl+Alt+F13 switches nothing
        {{0x74, true, true, true}, false},    // with Shift the key stays F5
        {{0x74, true, false, false}, false},  // Ctrl+F5
        {{0x74, false, true, false}, false},  // Alt+F5
        {{'5', true, true, false}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsServerReservedKey(c.key), c.reserved) << c.key.virtualKey;
        platform::SetGlobalKeys({c.key});
        EXPECT_EQ(platform::GetGlobalKeyState(c.key),
                  c.reserved ? GlobalKeyState::Reserved : GlobalKeyState::Grabbed)
            << c.key.virtualKey;
        EXPECT_EQ(platform::FakeGlobalKeyGrabs().empty(), c.reserved) << c.key.virtualKey;
    }
}

TEST_F(GlobalKeysTest, AKeyWithoutASymbolIsUnavailableAndTheSameKeyTwiceIsOneGrab) {
    const GlobalKey none{0x5B, true, false, false};
    const GlobalKey stop{0xB2};
    platform::SetGlobalKeys({none, stop, stop});
    EXPECT_EQ(platform::GetGlobalKeyState(none), GlobalKeyState::Unavailable);
    EXPECT_EQ(platform::GetGlobalKeyState(stop), GlobalKeyState::Grabbed);
    EXPECT_EQ(platform::FakeGlobalKeyGrabs(), LockVariants(XF86XK_AudioStop, 0));
    EXPECT_TRUE(platform::FakeGlobalKeyPress(XF86XK_AudioStop, kXLockMask));
    EXPECT_EQ(pressed_, std::vector<GlobalKey>{stop});
}

TEST_F(GlobalKeysTest, AfterALayoutChangeTheKeysAreGrabbedOnTheirNewKeyCodes) {
    const GlobalKey ctrlA{'A', true, false, false};
    platform::SetGlobalKeys({ctrlA});
    platform::MoveFakeKey(XK_a, 0x1234);
    EXPECT_EQ(platform::FakeGlobalKeyGrabs(), LockVariants(0x1234, kXControlMask));
    EXPECT_EQ(platform::GetGlobalKeyState(ctrlA), GlobalKeyState::Grabbed);
    EXPECT_FALSE(platform::FakeGlobalKeyPress(XK_a, kXControlMask));
    EXPECT_TRUE(platform::FakeGlobalKeyPress(0x1234, kXControlMask | kXMod2Mask));
    EXPECT_EQ(pressed_, std::vector<GlobalKey>{ctrlA});
}

// Another program that hears of the same change grabs whatever is free at that moment: a key that
// stays where it was is never let go of, so it stays with this program; a key another program
// held is asked for again.
TEST_F(GlobalKeysTest, AMappingChangeKeepsTheGrabsOfTheKeysThatStayWhereTheyWere) {
    const GlobalKey ctrlA{'A', true, false, false};
    const GlobalKey ctrlB{'B', true, false, false};
    const GlobalKey ctrlC{'C', true, false, false};
    platform::SetFakeGrabOfOtherProgram({XK_c, kXControlMask}, true);
    platform::SetGlobalKeys({ctrlA, ctrlB, ctrlC});
    ASSERT_EQ(platform::GetGlobalKeyState(ctrlC), GlobalKeyState::Refused);
    for (const FakeKeyGrab& grab : LockVariants(XK_a, kXControlMask))
        platform::SetFakeProgramWaitingFor(grab);
    platform::SetFakeGrabOfOtherProgram({XK_c, kXControlMask}, false);

    platform::MoveFakeKey(XK_b, 0x1234);
    EXPECT_EQ(platform::GetGlobalKeyState(ctrlA), GlobalKeyState::Grabbed);
    EXPECT_EQ(platform::GetGlobalKeyState(ctrlB), GlobalKeyState::Grabbed);
    EXPECT_EQ(platform::GetGlobalKeyState(ctrlC), GlobalKeyState::Grabbed);
    EXPECT_TRUE(platform::FakeGlobalKeyPress(XK_a, kXControlMask));
    EXPECT_FALSE(platform::FakeGlobalKeyPress(XK_b, kXControlMask));
    EXPECT_TRUE(platform::FakeGlobalKeyPress(0x1234, kXControlMask));
    EXPECT_TRUE(platform::FakeGlobalKeyPress(XK_c, kXControlMask));
    EXPECT_EQ(pressed_, (std::vector<GlobalKey>{ctrlA, ctrlB, ctrlC}));
}

}  // namespace
