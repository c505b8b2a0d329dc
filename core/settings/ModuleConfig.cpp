/*
 * Converts the settings of several modules between Settings and JSON, one Read and Write pair for
 * each. The readers merge into the values already there, so defaults or earlier values survive
 * wherever the file has nothing usable. Values with a range, or that belong together, are read
 * into locals and stored only after they pass. The writers build a fresh member and replace the
 * one in `root`.
 */
#include "core/settings/ModuleConfig.h"

#include <string>
#include <utility>

#include "core/json/JsonGetters.h"

namespace {

// Reads "x", "y", "w" and "h" of `object` with the given key prefix; all four or nothing.
bool ReadRect(const Json::Value& object, const std::string& prefix, SettingsRect& rect) {
    // Filled on the side, so that a failure at "w" cannot leave a new position combined with an
    // old size.
    SettingsRect read;
    if (!JsonGetInt(JsonMember(object, (prefix + "x").c_str()), read.x) ||
        !JsonGetInt(JsonMember(object, (prefix + "y").c_str()), read.y) ||
        !JsonGetInt(JsonMember(object, (prefix + "w").c_str()), read.w) ||
        !JsonGetInt(JsonMember(object, (prefix + "h").c_str()), read.h)) {
        return false;
    }
    rect = read;
    return true;
}

// Record 1 and panel 3 give "13", so the keys become "13v", "13x" and so on. Each index must stay
// a single digit: 10 would yield the character after '9'.
std::string LayoutPrefix(int record, int panel) { return {static_cast<char>('0' + record), static_cast<char>('0' + panel)}; }

}  // namespace

void ReadAssociationConfig(const Json::Value& root, Settings& settings) {
    const Json::Value& list = JsonMember(root, "associate");
    if (!list.isArray()) return;
    for (const Json::Value& element : list) {
        const Json::Value& key = JsonMember(element, "key");
        const Json::Value& value = JsonMember(element, "value");
        std::u16string extension, progId;
        // A bad element is skipped by itself; the ones after it are still read.
        if (!key.isString() || !value.isString() || !JsonGetWString(key, extension) ||
            !JsonGetWString(value, progId) || extension.empty() || progId.empty()) {
            continue;
        }
        bool replaced = false;
        // The first exact match is updated in place, so the list keeps its order and entries not
        // named in the file stay. If the file names an extension twice, the later ProgID wins.
        // Upper and lower case count as different extensions.
        for (auto& kept : settings.associate) {
            if (kept.first == extension) {
                kept.second = progId;
                replaced = true;
                break;
            }
        }
        if (!replaced) settings.associate.emplace_back(std::move(extension), std::move(progId));
    }
}

void WriteAssociationConfig(const Settings& settings, Json::Value& root) {
    Json::Value list(Json::arrayValue);
    for (const auto& [extension, progId] : settings.associate) {
        Json::Value element(Json::objectValue);
        JsonSetWString(extension, element["key"]);
        JsonSetWString(progId, element["value"]);
        list.append(element);
    }
    root["associate"] = list;
}

void ReadKeyboardConfig(const Json::Value& root, KeyboardConfig& keyboard) {
    const Json::Value& object = JsonMember(root, "keyboard");
    if (!object.isObject()) return;
    JsonGetInt(JsonMember(object, "multimedia"), keyboard.multimedia);
    JsonGetInt(JsonMember(object, "hotkey"), keyboard.hotkey);
    const Json::Value& define = JsonMember(object, "define");
    if (!define.isArray()) return;
    // Bounded by both sizes: an array of three elements leaves hotkeys 3 to 8 as they were, and
    // elements past the ninth are ignored. An unreadable element still uses up its index, so the
    // later ones do not shift.
    for (Json::ArrayIndex i = 0; i < define.size() && i < static_cast<Json::ArrayIndex>(kHotkeyCount); ++i) {
        JsonGetInt(define[i], keyboard.define[i]);
    }
}

void WriteKeyboardConfig(const KeyboardConfig& keyboard, Json::Value& root) {
    Json::Value object(Json::objectValue);
    object["multimedia"] = keyboard.multimedia;
    object["hotkey"] = keyboard.hotkey;
    Json::Value define(Json::arrayValue);
    // The position in the array is the only link between a combination and its action, so the
    // order must not change.
    for (const std::int32_t combination : keyboard.define) define.append(combination);
    object["define"] = define;
    root["keyboard"] = object;
}

void ReadMouseConfig(const Json::Value& root, Settings& settings) {
    JsonGetInt(JsonMember(JsonMember(root, "mouse"), "define"), settings.mouseDefine);
}

void WriteMouseConfig(const Settings& settings, Json::Value& root) {
    Json::Value object(Json::objectValue);
    object["define"] = settings.mouseDefine;
    root["mouse"] = object;
}

void ReadThemeConfig(const Json::Value& root, ThemeConfig& theme) {
    // Each key is paired with the address of its colour, and the loop stores through that pointer.
    // These keys lie directly in `root`, not in an object of their own.
    for (auto [key, colour] : {std::pair{"color_body", &theme.colorBody}, std::pair{"color_border", &theme.colorBorder},
                               std::pair{"color_action", &theme.colorAction}}) {
        std::int32_t value = 0;
        // The cast keeps the bits, so -12566464 gives 0xFF404040.
        if (JsonGetInt(JsonMember(root, key), value)) *colour = static_cast<std::uint32_t>(value);
    }
    JsonGetBool(JsonMember(root, "vista_aero"), theme.vistaAero);
}

void WriteThemeConfig(const ThemeConfig& theme, Json::Value& root) {
    root["color_body"] = Json::UInt(theme.colorBody);
    root["color_border"] = Json::UInt(theme.colorBorder);
    root["color_action"] = Json::UInt(theme.colorAction);
    root["vista_aero"] = theme.vistaAero;
}

void ReadEqConfig(const Json::Value& root, EqConfig& eq) {
    const Json::Value& object = JsonMember(root, "eq");
    JsonGetBool(JsonMember(object, "enable"), eq.enable);
    const Json::Value& userDef = JsonMember(object, "user_def");
    if (userDef.isArray()) {
        // The same rule as for the hotkeys: a short row changes only its leading values, and one
        // unreadable value does not move the rest.
        for (Json::ArrayIndex i = 0; i < userDef.size() && i < static_cast<Json::ArrayIndex>(kEqUserValueCount); ++i) {
            JsonGetFloat(userDef[i], eq.userDef[i]);
        }
    }
    std::int32_t preset = 0;
    // Tested before it is stored, so a preset of 23 keeps the current one instead of being clamped
    // to 22.
    if (JsonGetInt(JsonMember(object, "preset"), preset) && preset >= 0 && preset < kEqPresetCount) eq.preset = preset;
}

void WriteEqConfig(const EqConfig& eq, Json::Value& root) {
    Json::Value object(Json::objectValue);
    object["enable"] = eq.enable;
    object["preset"] = eq.preset;
    Json::Value userDef(Json::arrayValue);
    for (const float value : eq.userDef) userDef.append(static_cast<double>(value));
    object["user_def"] = userDef;
    root["eq"] = object;
}

void ReadLayoutConfig(const Json::Value& root, std::array<LayoutRecord, 2>& layout) {
    const Json::Value& object = JsonMember(root, "layout");
    if (!object.isObject()) return;
    for (int r = 0; r < 2; ++r) {
        for (int p = 0; p < kLayoutPanelCount; ++p) {
            const std::string prefix = LayoutPrefix(r, p);
            bool visible = false;
            // Visibility and rectangle are read independently; a panel may have either without the
            // other.
            if (JsonGetBool(JsonMember(object, (prefix + "v").c_str()), visible)) layout[r].visible[p] = visible;
            SettingsRect rect;
            // An incomplete rectangle leaves the optional as it was, whether unknown or already
            // set.
            if (ReadRect(object, prefix, rect)) layout[r].rects[p] = rect;
        }
    }
}

void WriteLayoutConfig(const std::array<LayoutRecord, 2>& layout, Json::Value& root) {
    Json::Value object(Json::objectValue);
    for (int r = 0; r < 2; ++r) {
        for (int p = 0; p < kLayoutPanelCount; ++p) {
            const std::string prefix = LayoutPrefix(r, p);
            object[prefix + "v"] = layout[r].visible[p];
            // An unknown rectangle writes none of its four keys. Writing zeros instead would make
            // the next reading take it for a known rectangle of no size.
            if (const auto& rect = layout[r].rects[p]) {
                object[prefix + "x"] = rect->x;
                object[prefix + "y"] = rect->y;
                object[prefix + "w"] = rect->w;
                object[prefix + "h"] = rect->h;
            }
        }
    }
    root["layout"] = object;
}

// The empty prefix makes the keys plain "x", "y", "w" and "h".
bool ReadSettingsRect(const Json::Value& object, SettingsRect& rect) { return ReadRect(object, "", rect); }

void ReadOutputConfig(const Json::Value& root, OutputChoice& output) {
    const Json::Value& object = JsonMember(root, "output");
    if (!object.isObject()) return;
    std::int32_t type = 0;
    std::u16string id;
    // Type and id name one device together, so neither is stored until both are readable; a new
    // type with the old id could point to another entry.
    if (!JsonGetInt(JsonMember(object, "type"), type) || type < 0 || type > 4) return;
    if (!JsonGetWString(JsonMember(object, "id"), id)) return;
    output.type = type;
    output.id = std::move(id);
}

void WriteOutputConfig(const OutputChoice& output, Json::Value& root) {
    Json::Value& object = root["output"];
    // Assigning a new object through the reference drops whatever "output" held before, so no old
    // keys remain beside the two written here.
    object = Json::Value(Json::objectValue);
    object["type"] = output.type;
    JsonSetWString(output.id, object["id"]);
}
