#pragma once

#include <array>
#include <cstdint>

#include "app/options/OptionsPage.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/RoundedEditBox.h"

// Page 1, "网络连接": the proxy. Built from the toolkit's controls; the fields are filled from the
// stored proxy when the page is made, the mode is stored at each click, and the type, host, port
// and credentials are stored and applied when the window closes (Apply).
class NetworkPage : public OptionsPage {
public:
    void CreateControls() override;
    void DestroyControls() override;
    void OnCheckBoxToggled(GuiWidget* child) override;

    // The fields into the stored proxy, then the proxy applied to the HTTP layer. Blank user and
    // password fields leave the stored credentials as they were.
    void Apply();

    // The mode box of mode 0 or 2 (mode 1, the environment's proxy, has no box here).
    CheckBox& ModeBox(std::int32_t mode) { return mode == 2 ? custom_ : none_; }
    ComboBox& TypeBox() { return type_; }
    RoundedEditBox& HostField() { return host_; }
    RoundedEditBox& PortField() { return port_; }
    RoundedEditBox& UserField() { return user_; }
    RoundedEditBox& PasswordField() { return password_; }
    bool IsCreated() const { return created_; }

private:
    // The box of a mode checked, the others cleared, the mode stored, the fields enabled for mode 2.
    void SelectMode(std::int32_t mode);

    CheckBox none_, custom_;
    ComboBox type_;
    RoundedEditBox host_, port_, user_, password_;
    bool created_ = false;
};
