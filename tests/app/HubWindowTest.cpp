#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/hub/AppMessageWindow.h"
#include "app/startup/LibraryLinks.h"
#include "core/settings/DataFolders.h"
#include "core/text/TextConvert.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingLink.h"
#include "library/filling/FillingWorkers.h"
#include "library/links/PlaybackLink.h"
#include "library/lists/LocalList.h"
#include "app/hub/CopyDataIds.h"
#include "app/hub/CopyDataText.h"
#include "app/hub/HubActions.h"
#include "app/hub/MenuCommands.h"
#include "app/hub/RadioRefusedReport.h"
#include "app/player/MainPlayerWindow.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "engine/player/PlayerCommands.h"
#include "app/hub/HandedOverPaths.h"
#include "library/playlists/LocalListFile.h"
#include "platform/Endpoints.h"
#include "platform/Termination.h"
#include "tests/gui/MessageDialogAnswerer.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

// Counts the toolkit's ticks.
struct TickCounter : TickListener {
    int ticks = 0;
    void Tick(bool) override { ++ticks; }
};

// The hub on the fake desktop, with a runtime folder of its own; the log of the system's message
// box shows that none of the hub's messages goes there.
class HubWindowTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        env_.Set("XDG_RUNTIME_DIR", dir_.path());
        env_.Set("KELVARO_MESSAGEBOX_LOG", dir_.File("boxes.log"));
        ASSERT_TRUE(AppMessageWindow::Create());
        SetMainWindow(AppMessageWindow::Handle());
    }
    void TearDown() override {
        GetMainPlayerWindow().Close();
        SetMainWindow(platform::kNoWindow);
        AppMessageWindow::Destroy();
        platform::ClearTerminationRequest();
        FakeDesktopTest::TearDown();
    }
    static std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        return platform::SendMessage(AppMessageWindow::Handle(), message, wParam, lParam);
    }
    std::string Boxes() const { return ReadWholeFile(dir_.File("boxes.log")); }

    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(HubWindowTest, ASecondStartFindsTheHubByClassAndTitle) {
    const auto found = platform::FindPublishedWindow("KELVARO_BASE_CLASS", std::string("KELVARO"));
    ASSERT_TRUE(found);
    // Destroying the hub withdraws the name; destroying it twice is harmless.
    AppMessageWindow::Destroy();
    AppMessageWindow::Destroy();
    EXPECT_EQ(AppMessageWindow::Handle(), platform::kNoWindow);
    EXPECT_FALSE(platform::FindPublishedWindow("KELVARO_BASE_CLASS", std::string("KELVARO")));
}

TEST_F(HubWindowTest, ItsFortyMillisecondTimerDrivesTheTick) {
    TickCounter counter;
    Gui::AddTickListener(&counter);
    platform::PumpMessages();
    const int before = counter.ticks;
    now_ += 20;
    platform::PumpMessages();
    EXPECT_EQ(counter.ticks, before);
    now_ += 21;
    platform::PumpMessages();
    EXPECT_EQ(counter.ticks, before + 1);
    Gui::RemoveTickListener(&counter);
}

TEST_F(HubWindowTest, MenuCommandsRunByIdAndOthersDoNothing) {
    SetPlayOrder(0);
    Send(WM_APP_COMMAND, 2, CMD_ORDER_REPEAT_ALL);
    EXPECT_EQ(GetPlayOrder(), 2);
    Send(WM_APP_COMMAND, 0, CMD_ORDER_SHUFFLE);
    EXPECT_EQ(GetPlayOrder(), 1);
    for (std::intptr_t id : {4, 64, 255, 9999, -1}) EXPECT_FALSE(DispatchMenuCommand(id)) << id;
    EXPECT_EQ(GetPlayOrder(), 1);
    EXPECT_TRUE(Gui::IsRunning());
    Send(WM_APP_COMMAND, 0, CMD_EXIT);
    EXPECT_FALSE(Gui::IsRunning());
    SetPlayOrder(0);
}

TEST_F(HubWindowTest, CloseAndSessionEndOnlyEndTheUiLoop) {
    ASSERT_TRUE(GetMainPlayerWindow().Open());
    Send(platform::WM_ENDSESSION, 1, 0);
    EXPECT_FALSE(Gui::IsRunning());
    // The run loop saves and closes afterwards, once; the session end itself closes nothing.
    EXPECT_NE(GetMainPlayerWindow().Hwnd(), platform::kNoWindow);
    EXPECT_NE(AppMessageWindow::Handle(), platform::kNoWindow);
    Send(platform::WM_ENDSESSION, 0, 0);
    Gui::Start();
    Send(platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(Gui::IsRunning());
    EXPECT_NE(AppMessageWindow::Handle(), platform::kNoWindow);
}

TEST_F(HubWindowTest, ARefusedRadioIsReportedOnlyFromInsideTheProcess) {
    // A block from outside (what another process's copy-data send arrives as) is refused.
    const auto block = MakeCopyDataText(u"ra1234");
    const platform::CopyDataRecord record{COPYDATA_RADIO_REFUSED, block.data(), block.size()};
    EXPECT_EQ(Send(platform::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&record)), 0);
    EXPECT_EQ(Boxes(), "");

    // The player thread's report is queued and shown once each on the UI thread, an empty
    // identifier too (nothing is deleted for it). The second report is handled from inside the
    // first one's dialog; the player stays disabled until the outer dialog is answered.
    MainPlayerWindow& main = GetMainPlayerWindow();
    ASSERT_TRUE(main.Open());
    ASSERT_TRUE(ReportRadioRefused(u"ra1234"));
    ASSERT_TRUE(ReportRadioRefused(u""));
    MessageDialogAnswerer answerer(2);
    std::vector<bool> enabledWhileShown;
    answerer.beforeAnswer = [&] { enabledWhileShown.push_back(main.IsEnabled()); };
    for (int i = 0; i < 3; ++i) platform::PumpMessages();
    EXPECT_EQ(enabledWhileShown, (std::vector<bool>{false, false}));
    const std::vector<std::u16string> lines{std::u16string(kRadioRefusedText)};
    EXPECT_EQ(answerer.shown, (std::vector<std::vector<std::u16string>>{lines, lines}));
    EXPECT_TRUE(main.IsEnabled());
    EXPECT_EQ(platform::GetKeyboardFocus(), main.Hwnd());
    EXPECT_EQ(HandleRefusedRadios(), 0);
    EXPECT_EQ(Boxes(), "");

    SetMainWindow(platform::kNoWindow);
    EXPECT_FALSE(ReportRadioRefused(u"ra1"));
}

TEST_F(HubWindowTest, NotificationsReachThePlayerWindowAndMessagesAreBracketed) {
    MainPlayerWindow& main = GetMainPlayerWindow();
    ASSERT_TRUE(main.Open());
    Send(WM_APP_NOTIFY, NOTIFY_NOW_PLAYING_CHANGED, 0);
    Tick();
    EXPECT_EQ(main.Ticker().Texts().title, u"KELVARO");
    EXPECT_FALSE(main.Ticker().Texts().current.empty());

    // The login message shows once, with the player disabled around it and enabled after.
    {
        MessageDialogAnswerer answerer(1);
        Send(WM_APP_NOTIFY, NOTIFY_LOGIN_SUCCEEDED, 0);
        EXPECT_EQ(answerer.shown, (std::vector<std::vector<std::u16string>>{{u"登录成功", u"", u"与账号相关功能即将开放"}}));
    }
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(main.IsEnabled());
    EXPECT_EQ(platform::GetKeyboardFocus(), main.Hwnd());

    // Codes without a row change nothing.
    for (std::uintptr_t code : {std::uintptr_t{0}, std::uintptr_t{5}, std::uintptr_t{0x1043}, std::uintptr_t{0xFFFF}})
        EXPECT_EQ(Send(WM_APP_NOTIFY, code, 1), 0);
    EXPECT_TRUE(Gui::IsRunning());
    EXPECT_NE(main.Hwnd(), platform::kNoWindow);
}

TEST_F(HubWindowTest, OnlyTheOutermostEnableEnablesTheMainWindows) {
    MainPlayerWindow& main = GetMainPlayerWindow();
    ASSERT_TRUE(main.Open());
    platform::SetKeyboardFocus(platform::kNoWindow);
    DisableMainWindows();
    DisableMainWindows();
    EnableMainWindows();
    EXPECT_FALSE(main.IsEnabled());
    EXPECT_NE(platform::GetKeyboardFocus(), main.Hwnd());
    DisableMainWindows();
    EnableMainWindows();
    EXPECT_FALSE(main.IsEnabled());
    EnableMainWindows();
    EXPECT_TRUE(main.IsEnabled());
    EXPECT_EQ(platform::GetKeyboardFocus(), main.Hwnd());
    // An Enable without a bracket open still enables, and leaves no debt behind.
    main.Disable();
    EnableMainWindows();
    EXPECT_TRUE(main.IsEnabled());
    DisableMainWindows();
    EnableMainWindows();
    EXPECT_TRUE(main.IsEnabled());
}

// SIGTERM while the "登录成功" message waits for its OK: the dialog's own loop ends, and so does
// the UI loop, which then saves and stops as at any exit.
TEST_F(HubWindowTest, ATerminationRequestEndsAModalMessage) {
    static constexpr std::uint32_t kAsk = 0x8000 + 0x3F2;
    bool asked = false;
    const platform::WindowHandle asker = platform::CreateMessageWindow(
        [&asked](platform::WindowHandle self, std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
            if (message != kAsk) return 0;
            // Once the dialog is open, as the user would see it.
            bool open = false;
            for (const platform::WindowHandle handle : Gui::WindowRegistry()) {
                GuiWindow* window = Gui::WindowFromHandle(handle);
                open = open || (window && window->Hwnd() != platform::kNoWindow && dynamic_cast<MessageDialog*>(window));
            }
            if (open) {
                asked = true;
                platform::RequestTermination();
            } else {
                platform::PostMessage(self, kAsk, 0, 0);
            }
            return 0;
        });
    platform::PostMessage(asker, kAsk, 0, 0);
    Send(WM_APP_NOTIFY, NOTIFY_LOGIN_SUCCEEDED, 0);  // returns once the dialog's loop has ended
    platform::DestroyMessageWindow(asker);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Gui::IsRunning());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(HubWindowTest, CopyDataWithoutABlockOrOfAnotherKindIsPassedOver) {
    EXPECT_EQ(Send(platform::WM_COPYDATA, 0, 0), 0);
    const platform::CopyDataRecord empty{COPYDATA_OPEN_PATH, nullptr, 0};
    EXPECT_EQ(Send(platform::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&empty)), 0);
    const auto block = MakeCopyDataText(u"{}");
    const platform::CopyDataRecord other{COPYDATA_NOW_PLAYING, block.data(), block.size()};
    EXPECT_EQ(Send(platform::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&other)), 0);
}

TEST_F(HubWindowTest, AHandOffFromAnotherUserIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    const auto target = platform::FindPublishedWindow("KELVARO_BASE_CLASS", std::string("KELVARO"));
    ASSERT_TRUE(target);
    // Only the endpoint's own user check stands between the other user and the hub.
    const std::string folder = dir_.File("kelvaro/");
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(target->socketPath.c_str(), 0777), 0);
    // "/x.wav" as a COPYDATA_OPEN_PATH block.
    ChildProcess intruder(ChildProcess::Options{{std::string(KELVARO_BIN_DIR) + "/EndpointPeer", "raw-as-user", "65534",
                                                 target->socketPath, "61726", "2f0078002e00770061007600000000"},
                                                {{"XDG_RUNTIME_DIR", dir_.path()}}, {}, ""});
    std::optional<int> status;
    while (!(status = intruder.Wait(0))) {
        platform::PumpMessages();
        platform::SleepMs(1);
    }
    for (int i = 0; i < 10; ++i) platform::PumpMessages();
    ::chmod(folder.c_str(), 0700);
    ::chmod(dir_.path().c_str(), 0700);
    if (*status == 5) GTEST_SKIP() << "cannot switch to user 65534 here";
    EXPECT_EQ(*status, 6) << intruder.Stdout();
    EXPECT_EQ(intruder.Stdout(), "refused\n");
}

}  // namespace

namespace {

// What the path worker asked the player, in order ("play 0"). Worker threads write it; the test
// reads it once the workers have ended.
std::vector<std::string> gPlays;

// The hub with a library: a data folder of its own, the default lists, the media links, and a
// player link that only records.
class HubHandOffTest : public HubWindowTest {
protected:
    void SetUp() override {
        HubWindowTest::SetUp();
        DataFolderPlaces places;
        places.appDataFolder = Utf8ToWide(dir_.File("appdata/"));
        ASSERT_TRUE(SetupDataFolders(places));
        BuildDefaultLists();
        SetServicesRunning(true);
        LinkLibraryToMedia();
        SetFillingWorkerPriority(platform::ThreadPriority::Normal);
        ResetPathAutoplayForTesting();
        gPlays.clear();
        PlaybackLink playback;
        playback.playLocalListAt = [](int index) { gPlays.push_back("play " + std::to_string(index)); };
        SetPlaybackLink(playback);
    }
    void TearDown() override {
        SetPlaybackLink(PlaybackLink{});
        SetFillingLink(FillingLink{});
        SetFillingWorkerPriority(platform::ThreadPriority::Idle);
        ClearLibrary();
        ClearDataFolders();
        HubWindowTest::TearDown();
    }

    // The hand-off a second start makes, straight to the hub's procedure.
    static std::intptr_t HandOver(const std::string& path) {
        const auto block = MakeCopyDataText(Utf8ToWide(path));
        const platform::CopyDataRecord record{COPYDATA_OPEN_PATH, block.data(), block.size()};
        return Send(platform::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&record));
    }
    static int DefaultListSize() {
        const std::shared_ptr<LocalList> list = GetDisplayedLocalList();
        return list ? list->Size() : 0;
    }
    std::string WriteWavs(const std::string& folder, int count) const {
        const std::string wav = MakeWavWithFrames(WavOptions{}, 64);
        for (int i = 0; i < count; ++i) dir_.Write(folder + "/" + std::to_string(1000 + i) + ".wav", wav);
        return dir_.File(folder);
    }
};

}  // namespace

TEST_F(HubHandOffTest, AHandedOverFolderIsAddedByThePathWorkerAfterTheAnswer) {
    const std::string folder = WriteWavs("big", 300);
    // The answer comes before anything is scanned.
    EXPECT_EQ(HandOver(folder), 1);
    EXPECT_EQ(DefaultListSize(), 0);
    EXPECT_FALSE(AreFillingWorkersRunning());
    // The next pump gives it to the path worker and keeps the windows alive until it has ended.
    platform::PumpMessages();
    EXPECT_FALSE(AreUiFillingWorkersRunning());
    EXPECT_EQ(DefaultListSize(), 300);
    EXPECT_EQ(gPlays, (std::vector<std::string>{"play 0"}));
    EXPECT_EQ(gTabs.GetSelectedKind(), LIST_KIND_LOCAL);
}

TEST_F(HubHandOffTest, OfPathsHandedOverWithinASecondAllAreAddedAndOnlyTheFirstPlays) {
    const std::string a = dir_.Write("a.wav", MakeWavWithFrames(WavOptions{}, 64));
    const std::string b = dir_.Write("b.wav", MakeWavWithFrames(WavOptions{}, 64));
    const std::string c = dir_.Write("c.wav", MakeWavWithFrames(WavOptions{}, 64));
    // Both come before the first is added: the second waits its turn instead of being dropped.
    EXPECT_EQ(HandOver(a), 1);
    EXPECT_EQ(HandOver(b), 1);
    platform::PumpMessages();
    EXPECT_EQ(DefaultListSize(), 2);
    EXPECT_EQ(gPlays, (std::vector<std::string>{"play 0"}));

    now_ += 999;
    EXPECT_EQ(HandOver(a), 1);  // already there: found again, and still within the second
    platform::PumpMessages();
    EXPECT_EQ(gPlays, (std::vector<std::string>{"play 0"}));

    now_ += 1001;
    EXPECT_EQ(HandOver(c), 1);
    platform::PumpMessages();
    EXPECT_EQ(DefaultListSize(), 3);
    EXPECT_EQ(gPlays, (std::vector<std::string>{"play 0", "play 2"}));
}

// 1,000 paths wait at most; each is answered as taken only when it is queued, and every path taken
// is added. The queue goes to the path worker a batch per pump, so the UI loop gets its turn in
// between, and the list is written once, when the queue is empty, not once per path.
TEST_F(HubHandOffTest, AFloodOfHandOversIsAddedInBatchesAndSavedOnceTheQueueIsEmpty) {
    const std::string folder = WriteWavs("flood", static_cast<int>(kMaxHandedOverPaths) + 1);
    const auto pathAt = [&folder](std::size_t i) { return folder + "/" + std::to_string(1000 + i) + ".wav"; };
    for (std::size_t i = 0; i < kMaxHandedOverPaths; ++i) ASSERT_EQ(HandOver(pathAt(i)), 1) << i;
    EXPECT_EQ(HandOver(pathAt(kMaxHandedOverPaths)), 0) << "the queue is full: not taken";

    std::size_t pumps = 0;
    std::shared_ptr<LocalList> list;
    while (DefaultListSize() < static_cast<int>(kMaxHandedOverPaths) && pumps < 2 * kMaxHandedOverPaths) {
        platform::PumpMessages();
        ++pumps;
        list = GetDisplayedLocalList();
        ASSERT_TRUE(list);
        EXPECT_EQ(DefaultListSize(), static_cast<int>(std::min(pumps * kHandedOverBatch, kMaxHandedOverPaths)));
        if (DefaultListSize() < static_cast<int>(kMaxHandedOverPaths)) EXPECT_TRUE(list->IsModified()) << pumps;
    }
    EXPECT_EQ(pumps, (kMaxHandedOverPaths + kHandedOverBatch - 1) / kHandedOverBatch);
    EXPECT_FALSE(list->IsModified()) << "saved once the queue was empty";
    platform::PumpMessages();
    EXPECT_EQ(DefaultListSize(), static_cast<int>(kMaxHandedOverPaths)) << "the path not taken is not added";
    EXPECT_EQ(gPlays, (std::vector<std::string>{"play 0"}));
    LocalList back;
    ReadLocalListFile(back, list->GetPath());
    EXPECT_EQ(back.Size(), static_cast<int>(kMaxHandedOverPaths));
}

// SIGTERM in the middle of a flood: no further batch starts and the UI loop ends; the close of the
// hub at the end of the run adds the paths still waiting, which were answered as taken, and saves.
TEST_F(HubHandOffTest, ATerminationRequestStopsTheBatchesAndTheHubAddsTheRestAndSaves) {
    const std::string folder = WriteWavs("flood", 200);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(HandOver(folder + "/" + std::to_string(1000 + i) + ".wav"), 1);
    platform::PumpMessages();
    const std::shared_ptr<LocalList> list = GetDisplayedLocalList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Size(), static_cast<int>(kHandedOverBatch));
    EXPECT_TRUE(list->IsModified());

    platform::RequestTermination();
    EXPECT_FALSE(Gui::IsRunning());
    for (int i = 0; i < 3; ++i) platform::PumpMessages();
    EXPECT_EQ(list->Size(), static_cast<int>(kHandedOverBatch));
    AppMessageWindow::Destroy();
    EXPECT_EQ(list->Size(), 200);
    EXPECT_FALSE(list->IsModified());
    LocalList back;
    ReadLocalListFile(back, list->GetPath());
    EXPECT_EQ(back.Size(), 200);
}

// SIGTERM while the path worker goes through a batch: it stops, and the paths of the batch it had
// not got to yet, answered as taken, are added by the close of the hub like those still waiting.
TEST_F(HubHandOffTest, ATerminationRequestDuringABatchKeepsThePathsTheWorkerDidNotGetTo) {
    const std::string archive = dir_.Write("first.zip", "PK\x03\x04 not really an archive");
    const std::string b = dir_.Write("b.wav", MakeWavWithFrames(WavOptions{}, 64));
    const std::string c = dir_.Write("c.wav", MakeWavWithFrames(WavOptions{}, 64));
    FillingLink link;
    // The end arrives while the worker reads the first path.
    link.listArchiveMembers = [](std::u16string_view, std::vector<std::u16string>&) {
        platform::RequestTermination();
        return false;
    };
    SetFillingLink(link);
    for (const std::string& path : {archive, b, c}) ASSERT_EQ(HandOver(path), 1);
    platform::PumpMessages();
    const std::shared_ptr<LocalList> list = GetDisplayedLocalList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Size(), 0) << "the worker stopped after the archive";

    AppMessageWindow::Destroy();
    ASSERT_EQ(list->Size(), 2);
    EXPECT_EQ(list->GetAt(0).fileName, Utf8ToWide(b));
    EXPECT_EQ(list->GetAt(1).fileName, Utf8ToWide(c));
    LocalList back;
    ReadLocalListFile(back, list->GetPath());
    EXPECT_EQ(back.Size(), 2);
}

// SIGTERM with the queue full, before any batch ran: the close of the hub adds all 1,000 paths, in
// the order they came, and saves the list once. A run of files from one folder is added as a
// folder is, which looks for companion sheets only where its folder holds one: the file whose
// folder has its sheet still comes in as the sheet's tracks.
TEST_F(HubHandOffTest, AFullQueueAtTheEndIsAddedWholeWithTheSheetsItsFoldersHold) {
    const std::string folder = WriteWavs("flood", static_cast<int>(kMaxHandedOverPaths) - 1);
    const std::string album = dir_.Write("sheet/album.wav", MakeWavWithFrames(WavOptions{}, 44100 * 3));
    dir_.Write("sheet/album.cue", "FILE \"album.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                                  "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:01:00\n");
    for (std::size_t i = 0; i + 1 < kMaxHandedOverPaths; ++i)
        ASSERT_EQ(HandOver(folder + "/" + std::to_string(1000 + i) + ".wav"), 1) << i;
    ASSERT_EQ(HandOver(album), 1);
    platform::RequestTermination();
    platform::PumpMessages();
    EXPECT_EQ(DefaultListSize(), 0) << "no batch runs once the end is asked for";

    AppMessageWindow::Destroy();
    const std::shared_ptr<LocalList> list = GetDisplayedLocalList();
    ASSERT_TRUE(list);
    const int files = static_cast<int>(kMaxHandedOverPaths) - 1;
    ASSERT_EQ(list->Size(), files + 2);
    for (int i = 0; i < files; ++i)
        ASSERT_EQ(list->GetAt(i).fileName, Utf8ToWide(folder + "/" + std::to_string(1000 + i) + ".wav")) << i;
    EXPECT_EQ(list->GetAt(files).tags.title, u"One");
    EXPECT_EQ(list->GetAt(files + 1).tags.title, u"Two");
    EXPECT_FALSE(list->IsModified());
    LocalList back;
    ReadLocalListFile(back, list->GetPath());
    EXPECT_EQ(back.Size(), files + 2);
    EXPECT_TRUE(gPlays.empty()) << "nothing starts playing at the end";
}
