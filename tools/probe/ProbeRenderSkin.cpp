/*
 * Loads a fixed list of embedded bitmaps, draws each one enlarged on two backgrounds side by side,
 * and saves each sheet as a PNG. The JSON list is printed only once all of them are done. The
 * first failure ends the run, leaving the sheets already written in place.
 */
#include <json/json.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "core/text/TextConvert.h"
#include "gui/image/ImageLoad.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/Theme.h"
#include "platform/ImageEncoder.h"
#include "tools/probe/ProbeCommand.h"

namespace {

// Each name is used as the resource name, as the memory name with ".RLE" added, and as the base
// name of the PNG.
constexpr const char* kBitmaps[] = {"GUI10",  "GUI15",      "GUI25",      "LOADING", "ICON15",
                                    "ICON20", "ICON30",     "MINIPLAYER", "PLAYER",  "LOGO",
                                    "NUMFONT4X5", "NUMFONT6X8", "ALBUM",  "ARTIST",  "DEFAULT"};
constexpr std::int32_t kScale = 4;
constexpr std::int32_t kGap = 8;

// The bitmap twice, enlarged: on a checkerboard (what is transparent shows), and on the default
// body colour (how the white glyphs look in a window).
void Compose(const Surface& bitmap, Surface& out) {
    const std::int32_t w = bitmap.Width() * kScale;
    const std::int32_t h = bitmap.Height() * kScale;
    // A 10 x 5 bitmap makes two 40 x 20 copies on an 88 x 20 sheet. The loops overwrite both
    // copies, so the fill stays visible only in the gap.
    out.Create(2 * w + kGap, h, false);
    out.Fill(0xFF202020u);
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint32_t* row = out.Row(y);
        for (std::int32_t x = 0; x < w; ++x) {
            // Integer division repeats each source pixel: output columns 0 to 3 all read source
            // column 0.
            const std::uint32_t p = bitmap.Row(y / kScale)[x / kScale];
            const std::uint32_t a = p >> 24;
            // The squares are 8 output pixels wide, which is two source pixels at this scale.
            // Multiplying by 0x010101 below copies the grey into all three colour channels.
            const std::uint32_t check = ((x / 8 + y / 8) & 1) ? 0xC8u : 0x96u;
            const std::uint32_t grounds[2] = {check * 0x010101u, Theme::kDefaultBody & 0xFFFFFFu};
            for (int k = 0; k < 2; ++k) {
                std::uint32_t mixed = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::uint32_t c = (p >> shift) & 255, g = (grounds[k] >> shift) & 255;
                    // Blends colour over ground by alpha, with 127 added so that the division
                    // rounds to nearest. Colour 255 over ground 150 at alpha 128 gives 51690, and
                    // 51817 / 255 is 203. The result cannot exceed 255, so no channel spills into
                    // the next.
                    mixed |= ((c * a + g * (255 - a) + 127) / 255) << shift;
                }
                row[x + k * (w + kGap)] = mixed;
            }
        }
    }
}

// kelvaro-probe render-skin OUT_DIR: every embedded skin bitmap as OUT_DIR/NAME.png.
int RunRenderSkin(const std::vector<std::string>& args) {
    if (args.size() != 1) return ProbeFail("usage: render-skin OUT_DIR");
    std::error_code made;
    std::filesystem::create_directories(args[0], made);
    Json::Value list(Json::arrayValue);
    for (const char* name : kBitmaps) {
        Surface bitmap;
        const std::u16string memoryName = Utf8ToWide(std::string(name) + ".RLE");
        if (!LoadSurfaceFromResource(bitmap, name, memoryName)) return ProbeFail(std::string("no resource ") + name);
        if (bitmap.IsEmpty()) return ProbeFail(std::string("cannot decode ") + name);
        Surface sheet;
        Compose(bitmap, sheet);
        const std::string path = args[0] + "/" + name + ".png";
        // Only the first row's address and the size are passed, with no stride, so the writer
        // depends on the rows of the sheet following one another in memory.
        if (!platform::WritePngFile(path, sheet.Row(0), sheet.Width(), sheet.Height())) {
            return ProbeFail("cannot write " + path);
        }
        Json::Value entry(Json::objectValue);
        entry["name"] = name;
        entry["width"] = bitmap.Width();
        entry["height"] = bitmap.Height();
        entry["alpha"] = bitmap.HasAlpha();
        entry["png"] = path;
        list.append(entry);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    std::cout << Json::writeString(builder, list) << "\n";
    return 0;
}

const ProbeCommandRegistration kRegistration("render-skin", "OUT_DIR", RunRenderSkin);

}  // namespace
