#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/settings/DataFolders.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/PathChooser.h"
#include "gui/controls/PushButton.h"
#include "gui/windows/DialogWindow.h"

// The dialog that chooses where the data folder lives: the system's default place, the portable
// KELVARO_CONFIG folder beside the program, or any other folder. Confirming checks that the folder
// can be written, records it (CONFIG.PATH) and restarts the services and windows on it; nothing
// is copied or moved. A folder that cannot be used is refused with a message and the folder in
// use stays. One process-wide topmost dialog (GetStorageLocationDialog), owned by the options
// window. UI thread only.
class StorageLocationDialog : public DialogWindow {
public:
    static constexpr std::int32_t kWidth = 360;
    static constexpr std::int32_t kHeight = 180;
    enum Choice : std::int32_t { kDefault = 0, kPortable = 1, kCustom = 2 };

    StorageLocationDialog();
    ~StorageLocationDialog() override;

    // Closes first; the first opening is centred on the monitor under the pointer. Made owned
    // by the options window, the choice of the folder in use selected, the keyboard taken.
    // False when the window cannot be made.
    bool Open();
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }

    // The default and portable places from the data folder's places, and the choice of the root
    // in use (any other root is the custom choice).
    void SelectCurrent();
    // The choice as a click on its box would make it.
    void Choose(std::int32_t choice);
    // OK: the folder checked, recorded and the restart asked for; false (the dialog stays open,
    // the root in use is kept) when it cannot be used.
    bool Confirm();

    // Tests: the places the default and portable folders are found from (as for a fresh dialog,
    // with no custom folder yet), and what a restart does.
    void SetPlacesForTesting(std::optional<DataFolderPlaces> places) {
        places_ = std::move(places);
        customPath_.clear();
    }
    void SetRestartForTesting(void (*restart)()) { restart_ = restart; }

    std::int32_t CurrentChoice() const;
    CheckBox& ChoiceBox(std::int32_t choice);
    PathChooser& Path() { return path_; }
    PushButton& OkButton() { return ok_; }
    PushButton& CancelButton() { return cancel_; }
    const std::u16string& DefaultPath() const { return defaultPath_; }
    const std::u16string& PortablePath() const { return portablePath_; }

    // --- The window's operations ---------------------------------------------------------------
    void PaintBackground(bool partial) override;
    void OnCheckBoxToggled(GuiWidget* child) override;
    void OnPathChanged(GuiWidget* child) override;
    void OnButtonClick(GuiWidget* child) override;
    bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam) override;

private:
    DataFolderPlaces Places() const;
    // OK only while the field holds a path.
    void UpdateOkButton();

    CheckBox default_, portable_, custom_;
    PathChooser path_;
    PushButton ok_, cancel_;
    std::u16string defaultPath_, portablePath_, customPath_;
    std::optional<DataFolderPlaces> places_;
    void (*restart_)() = nullptr;
    bool sized_ = false;
};

StorageLocationDialog& GetStorageLocationDialog();

// The basic page's button: unless the dialog is open already, it runs modally with the main
// windows disabled around it.
void RunStorageLocationDialog();

// Whether a file can be made in the folder now (a probe file is written and removed).
bool IsFolderWritable(std::u16string_view folder);
