/*
 * Reads and writes the proxy settings, with the password passing through the platform's protection
 * and Base64 on its way to and from the file. A password that cannot be opened is carried as its
 * stored text from ReadProxyConfig to WriteProxyConfig, so a save in such a run does not lose it.
 * The two agree through `useAuth`, which the reader derives and the writer uses to decide whether
 * user name and password are written.
 */
#include "core/settings/ProxyConfig.h"

#include "core/json/JsonGetters.h"
#include "core/text/Base64.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "platform/SecretProtection.h"

namespace {

// The password from its stored text.
void ReadPassword(const std::string& stored, ProxyConfig& proxy) {
    std::string sealed;
    std::string plain;
    // Text that is not Base64 never reaches UnprotectSecret and counts as not sealed.
    const platform::UnprotectResult result = Base64Decode(stored, sealed)
                                                 ? platform::UnprotectSecret(sealed, plain)
                                                 : platform::UnprotectResult::NotSealed;
    switch (result) {
        case platform::UnprotectResult::Ok:
            proxy.password = Utf8ToWide(plain);
            break;
        case platform::UnprotectResult::NotSealed:
            // Takes the stored text and not the decoded bytes: a plain password such as "abcd" is
            // also valid Base64 and must come through unchanged.
            proxy.password = Utf8ToWide(stored);
            break;
        case platform::UnprotectResult::KeyUnavailable:
            LogLine("the proxy password cannot be opened in this run; it is kept as stored");
            // `password` stays empty here, which is the state in which WriteProxyConfig writes
            // this text back.
            proxy.sealedPassword = stored;
            break;
        case platform::UnprotectResult::Damaged:
            LogLine("the stored proxy password fails its check and is not used");
            break;
    }
}

}  // namespace

void ReadProxyConfig(const Json::Value& root, ProxyConfig& proxy) {
    const Json::Value& object = JsonMember(root, "proxy");
    proxy.type = kSettingsProxyHttp;
    proxy.port = 0;
    proxy.useAuth = false;
    proxy.host.clear();
    proxy.user.clear();
    proxy.password.clear();
    proxy.sealedPassword.clear();
    if (!object.isObject()) return;

    JsonGetInt(JsonMember(object, "config"), proxy.config);
    std::string type;
    if (JsonGetString(JsonMember(object, "type"), type)) {
        if (type == "socks4") proxy.type = kSettingsProxySocks4;
        else if (type == "socks5") proxy.type = kSettingsProxySocks5;
    }
    JsonGetWString(JsonMember(object, "address"), proxy.host);
    std::int16_t port = 0;
    // The cast undoes the sign: port 40000 is held in the short as -25536 and becomes 40000 again.
    if (JsonGetShort(JsonMember(object, "port"), port)) proxy.port = static_cast<std::uint16_t>(port);
    JsonGetWString(JsonMember(object, "username"), proxy.user);
    std::string stored;
    if (JsonGetString(JsonMember(object, "password"), stored) && !stored.empty()) ReadPassword(stored, proxy);
    // Has to follow the three reads. The sealed text counts too; without it, a password with no
    // user name that could not be opened would switch authentication off and be missing from the
    // next save.
    proxy.useAuth = !proxy.user.empty() || !proxy.password.empty() || !proxy.sealedPassword.empty();
}

bool WriteProxyConfig(const ProxyConfig& proxy, Json::Value& root) {
    Json::Value object(Json::objectValue);
    object["config"] = proxy.config;
    object["type"] = proxy.type == kSettingsProxySocks4   ? "socks4"
                     : proxy.type == kSettingsProxySocks5 ? "socks5"
                                                          : "http";
    JsonSetWString(proxy.host, object["address"]);
    object["port"] = proxy.port;
    bool whole = true;
    if (proxy.useAuth) {
        JsonSetWString(proxy.user, object["username"]);
        std::string sealed;
        // The sealed text is used only while there is no password in clear, so a newly set
        // password takes precedence over it.
        if (proxy.password.empty() && !proxy.sealedPassword.empty()) {
            object["password"] = proxy.sealedPassword;
        } else if (proxy.password.empty()) {
            // A user name alone is valid; the reader skips the empty string and leaves the
            // password empty.
            object["password"] = "";
        } else if (platform::ProtectSecret(WideToUtf8(proxy.password), sealed)) {
            object["password"] = Base64Encode(sealed);
        } else {
            LogLine("the proxy password cannot be protected and is not saved");
            // The other proxy values are still stored below; the result only tells the caller that
            // the password is missing.
            whole = false;
        }
    }
    root["proxy"] = object;
    return whole;
}
