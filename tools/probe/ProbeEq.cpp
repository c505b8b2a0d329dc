/*
 * Turns equalizer settings from the command line into one row of band gains plus a preamp and
 * prints what that row does as JSON. RunEq checks every flag before it computes anything. It then
 * starts from a preset or from zeros, lays the given gains and preamp over that, and hands the row
 * to the band design and to the measurement. No audio is read.
 */
#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "engine/eq/EqCoefficients.h"
#include "engine/eq/EqMeasure.h"
#include "engine/eq/EqPresets.h"
#include "tools/probe/ProbeCommand.h"

namespace {

constexpr const char* kUsage = "[--preset N | --gains G1,...,G10] [--preamp DB] [--measure HZ,...]";

// Comma-separated numbers; false on anything else.
bool ParseList(const std::string& text, std::vector<float>& out) {
    // Emptied first, so a repeated flag replaces the earlier list instead of adding to it.
    out.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const float v = std::strtof(item.c_str(), &end);
        // strtof stops at the first character it cannot use: "3x" leaves end on the x and is
        // refused. The empty check catches the gap in "1,,2", and isfinite refuses "nan" and
        // "inf".
        if (item.empty() || !end || *end != '\0' || !std::isfinite(v)) return false;
        out.push_back(v);
    }
    return !out.empty();
}

bool ParseNumber(const std::string& text, float& out) {
    std::vector<float> values;
    // Going through ParseList gives a single number the same checks; "1,2" fails on the count, and
    // out keeps its old value.
    if (!ParseList(text, values) || values.size() != 1) return false;
    out = values[0];
    return true;
}

// kelvaro-probe eq: the five numbers of every band as the output thread uses them, and the gain
// that the per-block processing gives a sine at each frequency asked for.
int RunEq(const std::vector<std::string>& args) {
    int preset = -1;
    std::vector<float> gains;
    float preamp = 0.0f;
    bool havePreamp = false;
    std::vector<float> measure;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Each flag takes a value, so a last argument standing alone gets the usage line.
        if (i + 1 >= args.size()) return ProbeFail(std::string("usage: eq ") + kUsage);
        const std::string& value = args[++i];
        if (flag == "--preset") {
            float index = 0;
            // The cast back refuses fractions: 2.5 becomes 2, which differs. A whole number with
            // no preset behind it is refused by the null lookup.
            if (!ParseNumber(value, index) || index != static_cast<float>(static_cast<int>(index)) ||
                !GetBuiltInEqPreset(static_cast<int>(index))) {
                return ProbeFail("--preset takes a preset number 0.." + std::to_string(kEqPresetCount - 1));
            }
            preset = static_cast<int>(index);
        } else if (flag == "--gains") {
            if (!ParseList(value, gains) || gains.size() != static_cast<std::size_t>(kEqBandCount)) {
                return ProbeFail("--gains takes ten gains in dB");
            }
        } else if (flag == "--preamp") {
            if (!ParseNumber(value, preamp)) return ProbeFail("--preamp takes a gain in dB");
            havePreamp = true;
        } else if (flag == "--measure") {
            if (!ParseList(value, measure)) return ProbeFail("--measure takes frequencies in Hz");
            for (const float f : measure) {
                // Half the sample rate is the highest frequency that samples can carry, and both
                // ends are excluded.
                if (!(f > 0.0f && f < kEqSampleRate / 2)) {
                    return ProbeFail("--measure frequencies lie above 0 and below 24000 Hz");
                }
            }
        } else {
            return ProbeFail(std::string("usage: eq ") + kUsage);
        }
    }
    if (preset >= 0 && !gains.empty()) return ProbeFail("give one of --preset and --gains");
    // Preset 0 is the user's row, which the probe has no settings for: all zeros.
    EqPresetRow row = preset >= 0 ? *GetBuiltInEqPreset(preset) : EqPresetRow{};
    // Without --gains this loop does nothing and the row stays as it was.
    for (std::size_t b = 0; b < gains.size(); ++b) row[b] = gains[b];
    // The preamp sits in the slot after the bands. The flag tells "--preamp 0", which overrides a
    // preset's preamp with 0, from no --preamp, which keeps it.
    if (havePreamp) row[kEqBandCount] = preamp;
    Json::Value report(Json::objectValue);
    report["preamp_db"] = row[kEqBandCount];
    report["preamp_gain"] = EqGainFromDb(row[kEqBandCount]);
    Json::Value coefficients(Json::arrayValue);
    for (int b = 0; b < kEqBandCount; ++b) {
        const float gain = row[static_cast<std::size_t>(b)];
        Json::Value band(Json::objectValue);
        band["frequency"] = kEqBandFrequencies[static_cast<std::size_t>(b)];
        band["gain_db"] = gain;
        // A flat band is skipped by the processing; its numbers are shown all the same.
        Json::Value c(Json::arrayValue);
        for (const float v : DesignEqBand(kEqBandFrequencies[static_cast<std::size_t>(b)], gain)) c.append(v);
        band["c"] = c;
        coefficients.append(band);
    }
    report["coefficients"] = coefficients;
    Json::Value measured(Json::arrayValue);
    for (const float f : measure) {
        Json::Value entry(Json::objectValue);
        entry["frequency"] = f;
        entry["db"] = MeasureEqGainDb(row, f);
        measured.append(entry);
    }
    report["measured_db"] = measured;
    // FastWriter ends its single line with a newline itself.
    std::cout << Json::FastWriter().write(report);
    return 0;
}

const ProbeCommandRegistration kRegistration("eq", kUsage, RunEq);

}  // namespace
