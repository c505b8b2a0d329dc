/*
 * Moves the proxy settings between gSettings.proxy and the page's controls. CreateControls builds
 * and fills the controls, SelectMode writes the mode back at once, and Apply reads the other
 * fields and hands the result to ApplyProxyConfig. Apply depends on the controls being alive, so
 * it has to run before DestroyControls, after which it does nothing.
 */
#include "app/options/NetworkPage.h"

#include "core/settings/Settings.h"
#include "online/account/ProxyChoice.h"

namespace {

// Cuts every character up to U+0020 from both ends, so tabs and line breaks go along with spaces;
// wider Unicode spaces such as U+3000 stay. Text of nothing but blanks gives an empty string.
std::u16string Trimmed(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] <= u' ') ++begin;
    while (end > begin && text[end - 1] <= u' ') --end;
    return std::u16string(text.substr(begin, end - begin));
}

// Stored type -> combo index and back: HTTP 0, SOCKS4 4, SOCKS5 5.
std::int32_t TypeIndex(std::uint32_t type) {
    // A stored type other than the two SOCKS values shows as HTTP, and the next Apply then stores
    // it as HTTP.
    if (type == kSettingsProxySocks4) return 1;
    if (type == kSettingsProxySocks5) return 2;
    return 0;
}

std::uint32_t StoredType(std::int32_t index) {
    if (index == 1) return kSettingsProxySocks4;
    if (index == 2) return kSettingsProxySocks5;
    return kSettingsProxyHttp;
}

}  // namespace

void NetworkPage::CreateControls() {
    const std::int32_t boxWidth = kWidth - 40;
    none_.SetBounds(20, 20, boxWidth, CheckBox::kHeight);
    none_.Create(this);
    none_.SetCaption(u"不使用代理服务器");
    custom_.SetBounds(20, 40, boxWidth, CheckBox::kHeight);
    custom_.Create(this);
    custom_.SetCaption(u"使用自定义的代理服务器");

    type_.SetBounds(40, 65, 99, 20);
    type_.Create(this);
    type_.ClearItems();
    for (const char16_t* item : {u"HTTP", u"SOCKS4", u"SOCKS5"}) type_.AddItem(item);
    type_.SetCaption(u"服务器类型");

    host_.SetBounds(146, 65, 153, 20);
    host_.Create(32, this);
    host_.SetPlaceholder(u"服务器地址");
    port_.SetBounds(309, 65, 50, 20);
    port_.Create(5, this);
    port_.SetDigitsOnly(true);
    port_.SetMaxNumber(65535);
    port_.SetPlaceholder(u"端口");
    user_.SetBounds(43, 89, 153, 20);
    user_.Create(64, this);
    user_.SetPlaceholder(u"用户名");
    password_.SetBounds(206, 89, 153, 20);
    password_.Create(64, this);
    password_.SetPlaceholder(u"密码");
    password_.SetMasked(true);
    created_ = true;

    // Filled from the stored proxy; the credentials only when they are in use.
    const ProxyConfig& proxy = gSettings.proxy;
    type_.Select(TypeIndex(proxy.type));
    host_.SetText(proxy.host);
    // A stored port of 0 stands for no port, so the field is left unfilled instead of showing 0.
    if (proxy.port != 0) port_.SetInt(proxy.port);
    if (proxy.useAuth) {
        user_.SetText(proxy.user);
        password_.SetText(proxy.password);
    }
    // Mode 1 (the environment's proxy) has no box here: neither box is checked and the mode stays
    // until one is clicked. Any other unknown mode shows, and is taken, as mode 0.
    const std::int32_t stored = proxy.config;
    if (stored == kProxyModeEnvironment) {
        SelectMode(kProxyModeNone);
        // SelectMode has just checked this box and stored mode 0. Both are undone here, so that
        // only its disabling of the fields remains; the order of these three steps matters.
        none_.SetChecked(false);
        gSettings.proxy.config = kProxyModeEnvironment;
    } else {
        SelectMode(stored == kProxyModeCustom ? kProxyModeCustom : kProxyModeNone);
    }
}

void NetworkPage::DestroyControls() {
    created_ = false;
    none_.Destroy();
    custom_.Destroy();
    type_.Detach();
    for (RoundedEditBox* field : {&host_, &port_, &user_, &password_}) field->Destroy();
}

// Handles a click as well as the first fill, so the boxes, the stored mode and the enabled state
// of the five fields change together. Disabled fields keep their text, and Apply still reads it.
void NetworkPage::SelectMode(std::int32_t mode) {
    none_.SetChecked(mode != kProxyModeCustom);
    custom_.SetChecked(mode == kProxyModeCustom);
    gSettings.proxy.config = mode;
    const bool on = mode == kProxyModeCustom;
    for (GuiWidget* field : std::initializer_list<GuiWidget*>{&type_, &host_, &port_, &user_, &password_}) {
        if (on)
            field->Enable();
        else
            field->Disable();
    }
    Changed();
}

void NetworkPage::OnCheckBoxToggled(GuiWidget* child) {
    // The box's own new state is not looked at: a click on the box already checked selects the
    // same mode again, so the pair acts like radio buttons.
    if (child == &none_)
        SelectMode(kProxyModeNone);
    else if (child == &custom_)
        SelectMode(kProxyModeCustom);
}

void NetworkPage::Apply() {
    if (!created_) return;
    ProxyConfig& proxy = gSettings.proxy;
    proxy.type = StoredType(type_.SelectedIndex());
    proxy.host = Trimmed(host_.Text());
    const std::int64_t port = port_.GetInt();
    // The range is tested on the 64-bit value before the cast: 8080 is kept and 70000 becomes 0,
    // where a bare cast would wrap it to 4464.
    proxy.port = port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
    // One filled field is enough for both to be stored, so a user name with an empty password
    // field also empties the stored password.
    if (user_.HasNonBlankText() || password_.HasNonBlankText()) {
        proxy.useAuth = true;
        proxy.user = Trimmed(user_.Text());
        const std::u16string password = Trimmed(password_.Text());
        // An unchanged password skips this block and so keeps its sealed copy.
        if (password != proxy.password) {
            proxy.password = password;
            // A new password replaces one kept sealed from an earlier run.
            proxy.sealedPassword.clear();
        }
    }
    ApplyProxyConfig(proxy);
}
