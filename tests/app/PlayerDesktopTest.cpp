#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/support/PixelBlend.h"
#include "tests/support/PlayerDesktop.h"
#include "tests/support/ScreenArtefacts.h"
#include "tests/support/WavWriter.h"

// The player on a real X desktop (Xvfb, openbox, xcompmgr): its window appears where it belongs,
// xdotool clicks on its buttons change what the ALSA file device receives, and a second start
// hands its file over. Every wait is a bounded hang guard stepped by what the player does.
namespace {

// The values the device receives of the two files at volume 1.0 (the output's gain at full volume
// leaves -2000 one step short), and of nothing playing.
const std::string kA = "1000", kB = "-1999", kSilence = "0";

class PlayerDesktopTest : public PlayerDesktop {
protected:
    PlayerDesktopTest() : PlayerDesktop({"xwd"}) {}
    void SetUp() override {
        PlayerDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        a_ = dir_.Write("a.wav", MakeConstantWav(1000));
        b_ = dir_.Write("b.wav", MakeConstantWav(-2000));
        // Volume 1.0, so that the device receives the files' own values. The music list and the
        // lyric panel stay closed: their frames, which rise with them above the bar they are
        // docked to, overlap its ends, and an xwd of the bar then reads the root where a window
        // of another depth covers it.
        WriteConfig(R"({"version": 4096, "audio_volume": 1.0,
                        "layout": {"00v": false, "01v": false, "02v": false, "04v": false}})");
        UseFileDevice();
    }

    std::string a_, b_;
};

TEST_F(PlayerDesktopTest, TheWindowAppearsItsButtonsChangeWhatIsHeardAndASecondStartHandsOver) {
    auto player = StartPlayer({a_});
    const std::string id = WaitForWindow("KELVARO 3");
    ASSERT_FALSE(id.empty()) << Report(*player);

    // Its default place and size, as a 32-bit (alpha) window.
    const std::string info = WindowInfo(id);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(Field(info, "Absolute upper-left X:"), 338) << info;
    EXPECT_EQ(Field(info, "Absolute upper-left Y:"), 98) << info;
    EXPECT_EQ(Field(info, "Width:"), 304) << info;
    EXPECT_EQ(Field(info, "Height:"), 68) << info;
    EXPECT_EQ(Field(info, "Depth:"), 32) << info;

    // The buttons at the default width: previous (101, 12), play and pause (136, 12), next
    // (171, 12), each 32 x 32.
    const std::int32_t y = 98 + 12 + 16;
    const std::int32_t play = 338 + 136 + 16, previous = play - 35, next = play + 35;
    // A second of the track, so that its start is over before it is paused.
    ASSERT_TRUE(WaitHeard(kA, 48000)) << LastHeard(raw_);
    ClickAt(play, y);  // pause
    ASSERT_TRUE(WaitHeard(kSilence)) << LastHeard(raw_);
    ClickAt(play, y);  // play again, the pointer resting where it was
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);

    // A second start hands its file to the first, which plays it; the second exits with 255.
    auto second = StartPlayer({b_});
    EXPECT_EQ(second->Wait(60000), std::optional<int>(255)) << second->Stderr();
    ASSERT_TRUE(WaitHeard(kB)) << LastHeard(raw_);
    ClickAt(previous, y);
    ASSERT_TRUE(WaitHeard(kA)) << LastHeard(raw_);
    ClickAt(next, y);
    ASSERT_TRUE(WaitHeard(kB)) << LastHeard(raw_);

    // The window as the desktop holds it, kept as an artefact of the build.
    XwdPicture picture;
    ASSERT_TRUE(DumpWindow(id, picture));
    EXPECT_EQ(picture.depth, 32);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.w) * picture.h);
    std::size_t covered = 0;
    for (std::int32_t py = 0; py < picture.h; ++py)
        for (std::int32_t px = 0; px < picture.w; ++px) {
            pixels[static_cast<std::size_t>(py) * picture.w + px] = picture.At(px, py);
            if ((picture.At(px, py) >> 24) > 0x10) ++covered;
        }
    // The body is drawn over nearly the whole bar (translucent, with the rounded corners clear).
    EXPECT_GT(covered, pixels.size() * 8 / 10);
    KeepArtefact(pixels, picture.w, picture.h, "main-player-window.png");

    // The exit button (w - 22, 4) ends the program, which saves the list with both files.
    ClickAt(kExitX, kExitY);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string list = ReadWholeFile(dir_.File("data/KELVARO/LOCAL/audition.locallist"));
    EXPECT_NE(list.find("b.wav"), std::string::npos);
    EXPECT_NE(list.find("a.wav"), std::string::npos);
}

}  // namespace

namespace {

// Relative luminance of a colour (sRGB), for contrast ratios.
double Luminance(std::uint32_t rgb) {
    const auto channel = [](std::uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

// The contrast of text in a box: its brightest strokes (the top 5 % of the pixels) against the
// darkest tenth, its halo or the ground it stands on.
double TextContrast(const std::vector<std::uint32_t>& shown, std::int32_t width, std::int32_t x0,
                    std::int32_t y0, std::int32_t w, std::int32_t h) {
    std::vector<double> l;
    for (std::int32_t y = y0; y < y0 + h; ++y)
        for (std::int32_t x = x0; x < x0 + w; ++x)
            l.push_back(Luminance(shown[static_cast<std::size_t>(y) * width + x]));
    std::sort(l.begin(), l.end());
    const std::size_t n = l.size(), top = n / 20, low = n / 10;
    double hi = 0, lo = 0;
    for (std::size_t i = n - top; i < n; ++i) hi += l[i] / static_cast<double>(top);
    for (std::size_t i = 0; i < low; ++i) lo += l[i] / static_cast<double>(low);
    return (hi + 0.05) / (lo + 0.05);
}

}  // namespace

// On this desktop nothing blurs behind the windows (xcompmgr has no blur effect). The bar, as the
// desktop holds its pixels, is composed over a white and a dark wallpaper the way the compositor
// blends it (a root screenshot would show the redirected window unblended): the resting bar keeps
// its cover opaque and its title and time readable on both. Started with a file, the ticker shows
// that file's title from the start, not the idle texts. Presses on the seek thumb seek and
// neither move the window nor touch the volume.
TEST_F(PlayerDesktopTest, TheRestingBarIsReadableOverLightAndDarkAndShowsTheFileItWasStartedWith) {
    const std::string file = dir_.Write("The first track has a rather long title.wav", MakeConstantWav(1000));
    WriteConfig(
        R"({"version": 4096, "audio_volume": 0.5, "layout": {"00v": false, "01v": false, "04v": false}})");
    auto player = StartPlayer({file});
    const std::string id = WaitForWindow("KELVARO 3");
    ASSERT_FALSE(id.empty()) << Report(*player);

    // The window's own pixels once the opening and the cover's blend are over and the ticker shows
    // a title running far to the right ("KELVARO", the idle title, ends near x 140).
    XwdPicture picture;
    const auto titleReach = [&] {
        std::int32_t reach = 0;
        for (std::int32_t y = 8; y < 26; ++y)
            for (std::int32_t x = 83; x < 294; ++x)
                if (((picture.At(x, y) >> 8) & 0xFF) > 0xD0) reach = std::max(reach, x);
        return reach;
    };
    const auto composedOver = [&](std::uint32_t backdrop) {
        std::vector<std::uint32_t> composed(static_cast<std::size_t>(picture.w) * picture.h);
        for (std::int32_t y = 0; y < picture.h; ++y)
            for (std::int32_t x = 0; x < picture.w; ++x)
                composed[static_cast<std::size_t>(y) * picture.w + x] =
                    0xFF000000u | Over(picture.At(x, y), backdrop);
        return composed;
    };
    // The title (upper half of the ticker) and the time (the right display at rest).
    const auto titleContrast = [&](std::uint32_t backdrop) {
        return TextContrast(composedOver(backdrop), picture.w, 83, 6, 200, 21);
    };
    const auto timeContrast = [&](std::uint32_t backdrop) {
        return TextContrast(composedOver(backdrop), picture.w, 232, 51, 52, 12);
    };
    // Taken again until the bar rests: the opening, the cover's blend and the fades are over.
    bool resting = false;
    for (int i = 0; i < 250 && !resting; ++i) {
        resting = DumpWindow(id, picture) && picture.w == 304 && (picture.At(43, 34) >> 24) >= 250 &&
                  titleReach() > 220 && timeContrast(0xFFFFFF) >= 3.0 && timeContrast(0x202020) >= 3.0;
        if (!resting) platform::SleepMs(20);
    }
    ASSERT_EQ(picture.w, 304);
    EXPECT_GT(titleReach(), 220) << "the ticker does not show the file's title";

    for (const auto& [name, backdrop] : {std::pair{"white", 0xFFFFFFu}, std::pair{"dark", 0x202020u}}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint32_t> composed = composedOver(backdrop);
        KeepArtefact(composed, picture.w, picture.h, std::string("main-player-over-") + name + ".png");
        // The cover (13, 4, 60 x 60, the picture 2 px inside): opaque.
        for (std::int32_t y = 8; y < 60; y += 4)
            for (std::int32_t x = 17; x < 70; x += 4)
                ASSERT_GE(picture.At(x, y) >> 24, 250u) << x << "," << y;
        EXPECT_GE(titleContrast(backdrop), 3.0);
        EXPECT_GE(timeContrast(backdrop), 3.0);
    }

    // Presses on the thumb, here and there along its way: each seeks, none moves the window.
    std::string info;
    for (int i = 0; i < 8; ++i) {
        const std::int32_t x = 338 + 75 + 10 + i * 15, y = 98 + 55;
        ClickAt(x, y);
        info = WindowInfo(id);
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(Field(info, "Absolute upper-left X:"), 338) << i;
        EXPECT_EQ(Field(info, "Absolute upper-left Y:"), 98) << i;
        platform::SleepMs(300);  // apart: not double clicks
    }
    // The exit button; the volume saved is the one the player started with.
    ClickAt(kExitX, kExitY);
    EXPECT_EQ(player->Wait(60000), std::optional<int>(0)) << player->Stderr();
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find("\"audio_volume\":0.5"), std::string::npos) << config;
}

namespace {

// The class and title of a window, or of the first window inside it that has them (a window
// manager's frame holds the client); empty when it has none or is gone.
std::string WindowName(xcb_connection_t* x, xcb_window_t window, int depth = 0) {
    std::string name;
    for (const xcb_atom_t property : {XCB_ATOM_WM_CLASS, XCB_ATOM_WM_NAME}) {
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
                x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr)) {
            std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                             static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::replace(text.begin(), text.end(), '\0', ' ');
            if (!text.empty()) name += (name.empty() ? "" : " / ") + text;
            std::free(reply);
        }
    }
    if (!name.empty() || depth > 1) return name;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && name.empty(); ++i)
            name = WindowName(x, children[i], depth + 1);
        std::free(tree);
    }
    return name;
}

}  // namespace

// A player ended by the system while minimised saves its layout as after a restore, yet takes
// none of its windows out of their minimised state and maps nothing on its way out.
TEST_F(PlayerDesktopTest, AMinimisedPlayerEndedByTheSystemMapsNothingOnItsWayOut) {
    auto player = StartPlayer();
    const std::string id = WaitForWindow("KELVARO 3");
    ASSERT_FALSE(id.empty()) << Report(*player);
    ASSERT_EQ(Xdotool({"windowminimize", id}), 0);
    ASSERT_EQ(WaitForWindow("KELVARO 3", false), "gone") << Report(*player);
    // Minimised by the desktop, the player leaves nothing on it: the panels, their frame windows,
    // and a panel first drawn only now go with it.
    EXPECT_TRUE(WaitFor([&] { return WindowsOf(*player).empty(); })) << WindowsOf(*player);

    // What the root sees from here on; what came before is read and dropped.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(
        xcb_connect(desktop_->display().c_str(), nullptr), xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(x.get()), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), root, XCB_CW_EVENT_MASK, &mask);
    // The windows of one client share the bits above the server's resource mask.
    const std::uint32_t idMask = xcb_get_setup(x.get())->resource_id_mask;
    const std::uint32_t playerClient = static_cast<std::uint32_t>(std::stoul(id, nullptr, 0)) & ~idMask;
    std::uint32_t wmClient = 0;
    if (xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            x.get(), xcb_intern_atom(x.get(), 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr)) {
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
                x.get(), xcb_get_property(x.get(), 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
            if (xcb_get_property_value_length(reply) == 4)
                wmClient = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) & ~idMask;
            std::free(reply);
        }
        std::free(atom);
    }
    // Each window mapped, with its name while it still exists, so that a failure says whose it is.
    const auto mapsSeen = [&] {
        // A round trip first: every event the server sent before its answer is then in.
        std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
        std::string maps;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.get())) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                std::ostringstream seen;
                const std::uint32_t client = map->window & ~idMask;
                seen << "0x" << std::hex << map->window << (map->override_redirect ? " (override-redirect)" : "")
                     << (client == playerClient ? " player's" : client == wmClient ? " window manager's" : " other's");
                maps += seen.str() + " \"" + WindowName(x.get(), map->window) + "\"\n";
            }
            std::free(event);
        }
        return maps;
    };
    mapsSeen();

    // Read while the player ends, so that a window it maps is named while it still exists.
    player->Signal(SIGTERM);
    std::string maps;
    std::optional<int> status;
    for (int waited = 0; !status && waited < 60000; waited += 50) {
        status = player->Wait(50);
        maps += mapsSeen();
    }
    EXPECT_EQ(status, std::optional<int>(0)) << player->Stderr();
    EXPECT_EQ(maps + mapsSeen(), "");
    const std::string config = ReadWholeFile(dir_.File("data/KELVARO/SYSTEM/CONFIG"));
    EXPECT_NE(config.find("\"minibar\":false"), std::string::npos) << config;
}
