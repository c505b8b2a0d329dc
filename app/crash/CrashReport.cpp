/*
 * Carries a crash to its end from the saved details: shows an apology for a fault, sends one
 * report, then finishes through the platform. The box text and the report address are built from
 * the same CrashInfo by functions that change nothing outside, and both name the track through one
 * helper. The HTTP layer is acquired just before the request and released after it.
 */
#include "app/crash/CrashReport.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "app/AppIdentity.h"
#include "core/text/Md5.h"
#include "core/text/TextConvert.h"
#include "core/util/AdapterMac.h"
#include "online/http/HttpLayer.h"
#include "online/http/UrlText.h"
#include "online/service/ServiceAddress.h"
#include "platform/MessageBox.h"

namespace {

// Addresses are 64-bit here; at least eight digits keep the familiar form for small ones.
std::string Hex(std::uint64_t value) {
    // "0x", at most 16 digits and the closing zero need 19 bytes. A value of 0x1F is written as
    // 0x0000001F.
    char text[24];
    std::snprintf(text, sizeof(text), "0x%08" PRIX64, value);
    return text;
}

const std::string& Slot(const platform::CrashInfo& crash, platform::CrashSlot slot) { return crash.context[slot]; }

// "ID = <id>" for an online track; else the package (and a line end) and the file name.
std::string TrackLine(const platform::CrashInfo& crash, const char* idPrefix, const char* packageEnd) {
    // The id wins over package and file name. An empty package adds nothing, not even its
    // separator, so the line is then the file name alone.
    const std::string& id = Slot(crash, platform::kCrashTrackId);
    if (!id.empty()) return idPrefix + id;
    std::string line;
    const std::string& package = Slot(crash, platform::kCrashPackage);
    if (!package.empty()) line += package + packageEnd;
    return line + Slot(crash, platform::kCrashFileName);
}

}  // namespace

std::u16string BuildApologyText(const platform::CrashInfo& crash) {
    std::string text = "错误码 = " + Hex(crash.code) + ", 错误地址 = " + Hex(crash.address) + "\r\n程序版本 = " +
                       kProgramVersion + "\r\n\r\n给您带来的不便，我们深表歉意, 将尽快修复该错误。\r\n\r\n";
    text += "正在播放: " + Slot(crash, platform::kCrashArtist) + " - " + Slot(crash, platform::kCrashTitle) + "\r\n\r\n";
    text += TrackLine(crash, "ID = ", "\r\n");
    return Utf8ToWide(text);
}

std::string BuildCrashReportUrl(const std::string& apiBase, const platform::CrashInfo& crash,
                                const std::array<std::uint8_t, 6>& mac) {
    const std::string address = Hex(crash.address);
    const std::string code = Hex(crash.code);
    const std::string pcid = "unknown";
    const std::string version = kProgramVersion;

    std::string url = apiBase + "/0.4/stat/report_crash.json";
    url += "?addr=";
    AppendPercentEncodedUtf8(url, address);
    url += "&code=";
    AppendPercentEncodedUtf8(url, code);
    url += "&pcid=";
    AppendPercentEncodedUtf8(url, pcid);
    url += "&v=";
    AppendPercentEncodedUtf8(url, version);
    url += "&sign=";
    // The signature is taken over the plain values, not their percent-encoded forms, joined in
    // this order with nothing between them. A change to Hex or to the version text therefore
    // changes it too.
    AppendMd5Hex(url, address + code + pcid + version);

    url += "&log=";
    AppendDecimal(url, static_cast<long long>(crash.elapsedMs));
    url += "|mac=";
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::uint8_t b : mac) {
        // The high four bits come first, so 0x4F becomes "4f" and the six bytes give twelve digits
        // without separators.
        url.push_back(kHex[b >> 4]);
        url.push_back(kHex[b & 0xF]);
    }
    AppendPercentEncodedUtf8(url, "|" + Slot(crash, platform::kCrashArtist) + "-" + Slot(crash, platform::kCrashTitle) +
                                      "|" + TrackLine(crash, "ID=", "|"));
    const std::string& lastMs = Slot(crash, platform::kCrashLastRequestMs);
    // With no earlier request recorded, "0" and "no-url" are written, so neither value is left
    // blank.
    url += lastMs.empty() ? std::string("0") : lastMs;
    url += "|";
    const std::string& lastUrl = Slot(crash, platform::kCrashLastUrl);
    AppendPercentEncodedUtf8(url, lastUrl.empty() ? std::string("no-url") : lastUrl);
    return url;
}

void RunCrashReport(const platform::CrashInfo& crash) {
    if (!crash.thrown) {
        platform::ShowMessageBox("抱歉, 程序意外中止", WideToUtf8(BuildApologyText(crash)),
                                 platform::MessageBoxIcon::Information);
    }
    const std::string base = GetApiBase();
    if (!base.empty()) {
        // Starts as zeros, so the report has defined digits even if no adapter address gets filled
        // in.
        std::array<std::uint8_t, 6> mac{};
        ReadAdapterMac(mac);
        AcquireHttpGlobal();
        HttpRequest request;
        std::vector<std::uint8_t> answer;
        // Neither the result nor the answer is looked at: a failed transfer must not keep the
        // process from reaching FinishCrash.
        HttpGetToMemory(request, BuildCrashReportUrl(base, crash, mac), answer);
        ReleaseHttpGlobal();
    }
    // Has to come last on every path, with or without a report, since this function is declared
    // never to return.
    platform::FinishCrash(crash);
}
