/*
 * Lets the user pick the folder for settings and caches: the system's default place, one beside
 * the program, or a custom one. RunStorageLocationDialog shows the single dialog modally while the
 * main windows are disabled. Box toggles and path changes both end in Choose, which keeps the
 * boxes, the path field and the OK button in step. The data root stays as it is until Confirm has
 * tested the folder; Confirm then records it, closes the dialog and asks for a restart.
 */
#include "app/storage/StorageLocationDialog.h"

#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/options/OptionsWindow.h"
#include "app/startup/RunLoop.h"
#include "core/io/AtomicFile.h"
#include "core/text/TextConvert.h"
#include "core/util/FileOps.h"
#include "core/util/Log.h"
#include "gui/dialogs/MessageDialog.h"
#include "gui/toolkit/MonitorRects.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/Theme.h"
#include "online/account/AccountSession.h"
#include "platform/window/VirtualKeys.h"

namespace {

constexpr std::u16string_view kTitle = u"设置用户配置数据及歌词图片缓存保存位置";
constexpr std::u16string_view kProbeName = u".kelvaro-write-test";

// Folders are compared as plain strings below, so "/a" and "/a/" must both read "/a/". An empty
// path stays empty, as a slash would turn it into the root folder.
std::u16string WithSlash(std::u16string path) {
    if (!path.empty() && path.back() != u'/') path += u'/';
    return path;
}

void Refuse(platform::WindowHandle owner, std::u16string_view text, std::u16string_view folder) {
    LogLine("the data folder %s is refused", WideToUtf8(folder).c_str());
    std::u16string message(text);
    message += u"\n";
    message += folder;
    ShowMessageDialog(owner, message, kMessageOk, 400);
}

}  // namespace

// Finds out by writing: an empty probe file is saved in the folder and deleted again. The folder
// itself is not removed afterwards, whatever the result.
bool IsFolderWritable(std::u16string_view folder) {
    if (folder.empty() || !EnsureDirectory(folder)) return false;
    const std::u16string probe = WithSlash(std::u16string(folder)) + std::u16string(kProbeName);
    if (!SaveFileAtomically(probe, "")) return false;
    DeleteFileForced(probe);
    return true;
}

StorageLocationDialog::StorageLocationDialog() {
    // Equal minimum and maximum sizes and no resize edges keep the window fixed, so Open can place
    // the children once by plain coordinates.
    SetMinSize(kWidth, kHeight);
    SetMaxSize(kWidth, kHeight);
    SetResizeEdges(kEdgeNone);
    flags_ |= kElementDialog;
}

StorageLocationDialog::~StorageLocationDialog() { Close(); }

// Places set in places_ take precedence over the current ones, both when the choices are built and
// when the location is saved.
DataFolderPlaces StorageLocationDialog::Places() const { return places_ ? *places_ : CurrentDataFolderPlaces(); }

bool StorageLocationDialog::Open() {
    // Clears what an earlier opening left, so that the children below are created afresh.
    Close();
    // Centred on the cursor's monitor at the first opening only; later openings do not set the
    // bounds again.
    if (!sized_) {
        Rect monitor;
        GetMonitorRectAtCursor(monitor);
        Rect r{0, 0, kWidth, kHeight};
        RectCenterIn(r, monitor);
        SetBounds(r.x, r.y, r.w, r.h);
        sized_ = true;
    }
    SetTopmost(true);
    if (!DialogWindow::Create(GetOptionsWindow().Hwnd())) return false;
    default_.SetBounds(15, 40, w_ - 30, CheckBox::kHeight);
    default_.Create(this);
    default_.SetCaption(u"操作系统默认位置");
    portable_.SetBounds(15, 60, w_ - 30, CheckBox::kHeight);
    portable_.Create(this);
    portable_.SetCaption(u"执行程序所在位置下的 KELVARO_CONFIG 目录");
    custom_.SetBounds(15, 80, 100, CheckBox::kHeight);
    custom_.Create(this);
    custom_.SetCaption(u"其它位置 (用户自定义)");
    ok_.SetBounds(190, h_ - 20, 80, 0);
    ok_.SetCaption(u"确认");
    ok_.Create(this);
    cancel_.SetBounds(270, h_ - 20, 80, 0);
    cancel_.SetCaption(u"取消");
    cancel_.Create(this);
    path_.SetBounds(15, 105, w_ - 30, 19);
    // A failure here comes after the window and the other children were made, so all of it is
    // taken down again.
    if (!path_.Create(this)) {
        Close();
        return false;
    }
    path_.SetReadOnly(true);
    path_.SetPlaceholder(u"配置文件存放位置");
    // Must follow the creation of the children: it checks a box, fills the path field and may open
    // the folder browser.
    SelectCurrent();
    TakeFocus();
    return true;
}

// Open calls this before anything was created, and the destructor after an earlier Close, so each
// Destroy must accept a widget that does not exist. The children go before their window.
void StorageLocationDialog::Close() {
    for (CheckBox* box : {&default_, &portable_, &custom_}) box->Destroy();
    ok_.Destroy();
    cancel_.Destroy();
    path_.Destroy();
    Destroy();
}

CheckBox& StorageLocationDialog::ChoiceBox(std::int32_t choice) {
    return choice == kPortable ? portable_ : choice == kCustom ? custom_ : default_;
}

std::int32_t StorageLocationDialog::CurrentChoice() const {
    if (portable_.IsChecked()) return kPortable;
    if (custom_.IsChecked()) return kCustom;
    // -1 stands for no box checked.
    return default_.IsChecked() ? kDefault : -1;
}

void StorageLocationDialog::SelectCurrent() {
    const DataFolderPlaces places = Places();
    // An app data folder "/home/u/.config" gives "/home/u/.config/KELVARO/". An unknown base
    // folder gives an empty path, which the tests below skip so that an empty root cannot match
    // it.
    defaultPath_ = places.appDataFolder.empty() ? std::u16string() : WithSlash(places.appDataFolder) + u"KELVARO/";
    portablePath_ = places.programFolder.empty() ? std::u16string() : WithSlash(places.programFolder) + u"KELVARO_CONFIG/";
    std::u16string root;
    GetDataRoot(root);
    root = WithSlash(root);
    if (!defaultPath_.empty() && root == defaultPath_) {
        Choose(kDefault);
    } else if (!portablePath_.empty() && root == portablePath_) {
        Choose(kPortable);
    } else {
        // A root that matches neither fixed place is the user's own and becomes the custom path.
        customPath_ = root;
        Choose(kCustom);
    }
}

// Sets all three boxes each time, so that one choice excludes the others without the boxes knowing
// of each other.
void StorageLocationDialog::Choose(std::int32_t choice) {
    default_.SetChecked(choice == kDefault);
    portable_.SetChecked(choice == kPortable);
    custom_.SetChecked(choice == kCustom);
    if (choice == kDefault) {
        path_.SetPath(defaultPath_);
    } else if (choice == kPortable) {
        path_.SetPath(portablePath_);
    } else {
        path_.SetPath(customPath_);
        // No folder of its own yet: the user is asked for one at once.
        if (!path_.HasPath()) path_.Browse();
    }
    UpdateOkButton();
    Invalidate();
}

void StorageLocationDialog::UpdateOkButton() {
    if (path_.HasPath())
        ok_.Show();
    else
        ok_.Hide();
}

// Clicking the box that is already checked also ends in Choose, which checks it again; a choice
// can be changed but not cleared.
void StorageLocationDialog::OnCheckBoxToggled(GuiWidget* child) {
    if (child == &default_)
        Choose(kDefault);
    else if (child == &portable_)
        Choose(kPortable);
    else if (child == &custom_)
        Choose(kCustom);
}

void StorageLocationDialog::OnPathChanged(GuiWidget* child) {
    if (child != &path_) return;
    const std::u16string chosen = WithSlash(path_.Path());
    // Browsing to one of the fixed places selects that place's own box, and customPath_ keeps its
    // earlier value.
    if (!defaultPath_.empty() && chosen == defaultPath_) {
        Choose(kDefault);
    } else if (!portablePath_.empty() && chosen == portablePath_) {
        Choose(kPortable);
    } else {
        customPath_ = chosen;
        Choose(kCustom);
    }
}

bool StorageLocationDialog::Confirm() {
    if (!path_.HasPath()) return false;
    const std::u16string folder = WithSlash(path_.Path());
    // A folder that cannot be written would leave the next start without settings, lists or
    // caches: it is refused before anything is recorded.
    if (!IsFolderWritable(folder)) {
        Refuse(Hwnd(), u"无法写入此文件夹, 请选择其它位置:", folder);
        return false;
    }
    std::u16string previous;
    GetDataRoot(previous);
    // SaveDataRootLocation is given only the places, not the folder, so the new root has to be set
    // before the call; the previous one is kept for the way back.
    SetDataRoot(folder);
    if (!SaveDataRootLocation(Places())) {
        // The choice could not be remembered: the folder in use stays in use.
        SetDataRoot(previous);
        Refuse(Hwnd(), u"无法记录新的保存位置, 仍使用原来的位置:", folder);
        return false;
    }
    // The logged-in session does not carry over to the new folder.
    ClearSessionToken();
    // Closed before the restart is asked for, because RequestRestart shuts the toolkit down.
    Close();
    // A callback in restart_ replaces the run loop's restart. Otherwise the next pass sets up the
    // data folders and loads the settings again.
    if (restart_)
        restart_();
    else
        RequestRestart();
    return true;
}

void StorageLocationDialog::OnButtonClick(GuiWidget* child) {
    if (child == &ok_)
        Confirm();
    else if (child == &cancel_)
        Close();
}

bool StorageLocationDialog::OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) {
    if (vk == platform::VK_ESCAPE) {
        Close();
        return true;
    }
    return DialogWindow::OnWmKeyDown(vk, lParam);
}

void StorageLocationDialog::PaintBackground(bool partial) {
    (void)partial;
    Canvas& b = BackBuffer(false);
    b.SetColor(Theme::PanelColor());
    b.FillRect(0, 0, w_, h_);
    // Keeps the theme's colour and replaces the top byte, the alpha, with 0xF0: 0xFF112233 becomes
    // 0xF0112233.
    b.SetColor((Theme::TextColor() & 0x00FFFFFFu) | 0xF0000000u);
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    DrawText(b, GetGuiFont(kGuiFontNormal), kTitle, Rect{0, 0, w_, 30}, &format);
}

StorageLocationDialog& GetStorageLocationDialog() {
    // Never deleted, so its destructor does not run at program exit, when the toolkit may already
    // be gone.
    static StorageLocationDialog* const dialog = new StorageLocationDialog();
    return *dialog;
}

void RunStorageLocationDialog() {
    StorageLocationDialog& dialog = GetStorageLocationDialog();
    // A second call while the dialog is open must leave before the main windows are touched;
    // otherwise it would enable them under the first call's modal loop.
    if (dialog.IsOpen()) return;
    DisableMainWindows();
    if (dialog.Open()) dialog.RunModal();
    // Reached when Open fails as well, so the main windows do not stay disabled.
    EnableMainWindows();
}

bool IsStorageLocationDialogOpen() { return GetStorageLocationDialog().IsOpen(); }
void CloseStorageLocationDialog() { GetStorageLocationDialog().Close(); }
