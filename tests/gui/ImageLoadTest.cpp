/*
 * Checks picture loading from the first bytes to the finished surface: file type, size probes, the
 * size limit, decoding, and pictures stored as program resources. Small builders write just enough
 * of each format by hand. The probes read those bytes from an in-memory FileSource, while whole
 * loads go through a memory file registered by MemoryImage or a real file in a TempDir. One test
 * also starts and stops the Qt application to check which thread Qt regards as the main one.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/io/FileSize.h"
#include "core/io/FileSource.h"
#include "core/text/TextConvert.h"
#include "gui/image/ImageFileType.h"
#include "gui/image/ImageProbes.h"
#include "platform/Application.h"
#include "platform/ImageEncoder.h"
#include "platform/Resources.h"
#include "tests/gui/ImageBytes.h"
#include "tests/support/TempDir.h"

namespace {

// Only the signature and the IHDR chunk are written, with no picture data. PNG numbers are
// big-endian, and the CRCs are left zero because the size probe has to work without checking them.
Bytes PngHeader(std::uint32_t w, std::uint32_t h, bool chunkFirst = false) {
    Bytes b = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (chunkFirst) {  // a chunk before IHDR is skipped with its data and CRC
        // The length counts the data alone, here the 3 bytes "abc", and not the type before it or
        // the 4 CRC bytes after it.
        PutBe32(b, 3);
        Append(b, {'t', 'E', 'X', 't', 'a', 'b', 'c', 0, 0, 0, 0});
    }
    // IHDR holds 13 bytes: 4 for the width, 4 for the height and the 5 single bytes below, which
    // are followed by the 4 CRC bytes.
    PutBe32(b, 13);
    Append(b, {'I', 'H', 'D', 'R'});
    PutBe32(b, w);
    PutBe32(b, h);
    Append(b, {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

Bytes JpegHeader(std::uint16_t w, std::uint16_t h) {
    // A segment length includes its own two bytes, so the first segment's 4 leaves room for 'J'
    // and 'F' only. The stray 0x12 and the doubled 0xFF make the probe search for the next marker
    // instead of expecting it right away. The frame header's 11 covers length, precision, height,
    // width, component count and one component of 3 bytes.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0x12, 0xFF, 0xFF, 0xC0, 0, 11, 8};
    // JPEG stores the height before the width.
    PutBe16(b, h);
    PutBe16(b, w);
    Append(b, {1, 1, 0x11, 0});
    return b;
}

Bytes GifHeader(std::uint16_t w, std::uint16_t h) {
    // GIF sizes are little-endian, low byte first, unlike those of PNG and JPEG.
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
               static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0, 0, 0};
    return b;
}

// A 2 x 2 24-bit BMP, bottom-up rows padded to 4 bytes.
Bytes SmallBmp() {
    Bytes b = {'B', 'M'};
    // File header, info header and pixels: two rows of 2 x 3 = 6 bytes, each padded to 8, make the
    // 16.
    PutLe32(b, 14 + 40 + 16);
    PutLe32(b, 0);
    // Pixels begin right after the two headers, at 14 + 40.
    PutLe32(b, 54);
    PutLe32(b, 40);
    PutLe32(b, 2);
    PutLe32(b, 2);
    Append(b, {1, 0, 24, 0});
    PutLe32(b, 0);
    PutLe32(b, 16);
    PutLe32(b, 2835);
    PutLe32(b, 2835);
    PutLe32(b, 0);
    PutLe32(b, 0);
    Append(b, {255, 0, 0, 0, 255, 0, 0, 0});      // bottom row: blue, green
    Append(b, {0, 0, 255, 255, 255, 255, 0, 0});  // top row: red, white
    return b;
}

// Copies the bytes into the buffer that OpenMemory hands out, so a probe reads them through the
// same FileSource interface as a file. The sizes are passed by reference and are meaningful only
// when the result is true.
template <typename Probe>
bool ProbeBytes(Probe probe, const Bytes& bytes, std::uint32_t& w, std::uint32_t& h) {
    FileSource source;
    std::uint8_t* buffer = nullptr;
    if (!source.OpenMemory(static_cast<std::int64_t>(bytes.size()), buffer)) return false;
    std::copy(bytes.begin(), bytes.end(), buffer);
    return probe(source, w, h);
}

TEST(ImageProbes, ReadTheSizeFromTheHeaders) {
    std::uint32_t w = 0, h = 0;
    // Width and height differ in all three pictures, so a probe that swapped them would fail. The
    // PNG also has a chunk in front of IHDR to step over.
    ASSERT_TRUE(ProbeBytes(ProbePngSize, PngHeader(3000, 1500, true), w, h));
    EXPECT_EQ(w, 3000u);
    EXPECT_EQ(h, 1500u);
    ASSERT_TRUE(ProbeBytes(ProbeJpegSize, JpegHeader(640, 480), w, h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    ASSERT_TRUE(ProbeBytes(ProbeGifSize, GifHeader(300, 200), w, h));
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 200u);
}

TEST(ImageProbes, StopAtTheEndOrOnTheWrongKind) {
    std::uint32_t w = 0, h = 0;
    Bytes longChunk = PngHeader(1, 1);
    // Cuts the header back to the 8 signature bytes, so that the bad chunk comes first.
    longChunk.resize(8);
    // In 32-bit arithmetic the end of this chunk's data would wrap: 16 + 0xFFFFFFF0 is 0 again,
    // back at the start of the file. The probe must see it as past the end.
    PutBe32(longChunk, 0xFFFFFFF0u);  // a chunk running far past the end
    Append(longChunk, {'a', 'b', 'c', 'd'});
    // A PNG that ends before any IHDR, and below it a JPEG that ends before any frame header and
    // one whose segment claims 0xFFFF bytes that are not there.
    Bytes iend = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    const Bytes eoi = {0xFF, 0xD8, 0xFF, 0xD9};
    const Bytes endless = {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF};
    EXPECT_FALSE(ProbeBytes(ProbePngSize, longChunk, w, h));
    EXPECT_FALSE(ProbeBytes(ProbePngSize, iend, w, h));
    EXPECT_FALSE(ProbeBytes(ProbePngSize, JpegHeader(1, 1), w, h));
    EXPECT_FALSE(ProbeBytes(ProbeJpegSize, eoi, w, h));
    EXPECT_FALSE(ProbeBytes(ProbeJpegSize, endless, w, h));
    // The size bytes are fine; "GIF88a" fails on the version, which has to be 87a or 89a.
    EXPECT_FALSE(ProbeBytes(ProbeGifSize, Bytes{'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0}, w, h));
}

TEST(ImageLoad, OversizedPicturesAreRefusedBeforeDecoding) {
    // 4096 x 1025 is 4,198,400 pixels, one row of 4096 more than the 4,194,304 of the 2048 x 2048
    // picture that loads in ALargestAllowedPngLoads.
    const Bytes cases[] = {PngHeader(3000, 1500), JpegHeader(4096, 1025), GifHeader(4096, 1025)};
    for (const Bytes& bytes : cases) {
        Surface s;
        // The temporary MemoryImage lives to the end of this statement, so the name is registered
        // during Load and free again for the next case.
        EXPECT_FALSE(MemoryImage(u"big.img", bytes).Load(s));
        EXPECT_TRUE(s.IsEmpty());
    }
}

TEST(ImageLoad, SystemDecodingGivesOpaquePixelsWithTransparencyBlack) {
    TempDir dir;
    const std::uint32_t pixels[2] = {0x00FFFFFFu, 0x80FF0000u};
    const std::string path = dir.File("two.png");
    ASSERT_TRUE(platform::WritePngFile(path, pixels, 2, 1));
    Surface s;
    ASSERT_TRUE(LoadSurfaceFromFile(s, Utf8ToWide(path)));
    EXPECT_FALSE(s.HasAlpha());
    // The pixel was white with alpha 0, so nothing of its colour is left on the black background.
    EXPECT_EQ(s.Row(0)[0], 0xFF000000u);
    EXPECT_EQ(s.Row(0)[1], 0xFF800000u);  // half red on black
}

// Global because Qt takes a plain function pointer as message handler, which cannot capture a
// local string.
std::string gQtWarnings;
void KeepQtWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    gQtWarnings += message.toStdString() + "\n";
}

// The first picture of the process decoded on a worker that then ends must not make Qt take that
// worker for the main thread: its image plugins would hold the ended thread's data until exit.
TEST(ImageLoad, APictureDecodedFirstOnAnEndedWorkerLeavesQtOnTheMainThread) {
    TempDir dir;
    bool loaded = false;
    std::thread([&] {
        const std::uint32_t pixel = 0xFF102030u;
        const std::string path = dir.File("one.png");
        Surface s;
        loaded = platform::WritePngFile(path, &pixel, 1, 1) && LoadSurfaceFromFile(s, Utf8ToWide(path));
    }).join();
    // Reading the flag needs no lock, as join has already ended the worker that wrote it.
    ASSERT_TRUE(loaded);

    const char* before = std::getenv("QT_QPA_PLATFORM");
    // Copied at once, since setenv may invalidate the pointer getenv returned. Later that pointer
    // is only tested for null, to tell an unset variable from an empty one.
    const std::string kept = before ? before : "";
    // Qt picks its platform plugin when the application is created, so this has to come first;
    // "offscreen" works without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gQtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepQtWarning);
    ASSERT_TRUE(platform::EnsureGuiApplication());
    EXPECT_TRUE(platform::IsGuiThread());
    // Shut down while the handler is still installed, so that warnings given on the way out are
    // collected too.
    platform::ShutdownGuiApplication();
    qInstallMessageHandler(previous);
    if (before) {
        setenv("QT_QPA_PLATFORM", kept.c_str(), 1);
    } else {
        unsetenv("QT_QPA_PLATFORM");
    }
    // Qt's warning about an application created off the main thread contains these words.
    EXPECT_EQ(gQtWarnings.find("main() thread"), std::string::npos) << gQtWarnings;
}

TEST(ImageLoad, ALargestAllowedPngLoads) {
    TempDir dir;
    std::vector<std::uint32_t> pixels(2048 * 2048, 0xFF336699u);
    const std::string path = dir.File("big.png");
    ASSERT_TRUE(platform::WritePngFile(path, pixels.data(), 2048, 2048));
    Surface s;
    ASSERT_TRUE(LoadSurfaceFromFile(s, Utf8ToWide(path)));
    EXPECT_EQ(s.Width(), 2048);
    EXPECT_EQ(s.Row(2047)[2047], 0xFF336699u);
}

TEST(ImageLoad, ABmpGoesStraightToTheSystemDecoder) {
    Surface s;
    ASSERT_TRUE(MemoryImage(u"small.bmp", SmallBmp()).Load(s));
    ASSERT_EQ(s.Width(), 2);
    // Row 0 is the top of the surface although the file stores the bottom row first: red comes
    // from the second row in the file, blue from the first.
    EXPECT_EQ(s.Row(0)[0], 0xFFFF0000u);
    EXPECT_EQ(s.Row(1)[0], 0xFF0000FFu);
}

TEST(ImageLoad, DamagedPicturesAreRefused) {
    Bytes png = PngHeader(4, 4);
    // At 4 x 4 the size is well within the limit, so the refusal has to come from decoding the
    // junk after the header.
    png.insert(png.end(), 40, 0x5A);
    Bytes jpeg = JpegHeader(4, 4);
    jpeg.insert(jpeg.end(), 40, 0x5A);
    Bytes bmp = SmallBmp();
    // 30 bytes end in the middle of the 40-byte info header.
    bmp.resize(30);
    for (const Bytes* bytes : {&png, &jpeg, &bmp}) {
        Surface s;
        EXPECT_FALSE(MemoryImage(u"broken.img", *bytes).Load(s));
        EXPECT_TRUE(s.IsEmpty());
    }
    Surface s;
    EXPECT_FALSE(LoadSurfaceFromFile(s, u"/no/such/file.png"));
    EXPECT_FALSE(LoadSurfaceFromFile(s, u""));
}

TEST(ImageFileType, FirstTwoBytes) {
    const std::pair<Bytes, ImageFileType> cases[] = {
        {{'B', 'M', 0}, ImageFileType::Bmp},  {{'G', 'I', 'F'}, ImageFileType::Gif},
        {{0xFF, 0xD8}, ImageFileType::Jpeg},  {{0x89, 0x50}, ImageFileType::Png},
        {{'8', 'B', 'P'}, ImageFileType::Psd}, {{'R', 'L', 'E'}, ImageFileType::Rle},
        {{'R'}, ImageFileType::Unknown},      {{'x', 'y'}, ImageFileType::Unknown},
    };
    for (const auto& [bytes, type] : cases) {
        // name() returns a reference into the temporary, which stays valid, and the file
        // registered, until the call has finished.
        EXPECT_EQ(GetImageFileType(MemoryImage(u"kind", bytes).name()), type);
    }
    TempDir dir;
    // A real file with a name outside ASCII, looked up below through both the UTF-16 and the UTF-8
    // path.
    const std::string path = dir.Write("图片.png", std::string("\x89PNG", 4));
    EXPECT_EQ(GetImageFileType(Utf8ToWide(path)), ImageFileType::Png);
    EXPECT_EQ(GetImageFileTypeA(path), ImageFileType::Png);
    EXPECT_EQ(GetImageFileType(u"/no/such"), ImageFileType::Unknown);
}

TEST(ImageLoad, ResourcesDecodeThroughAMemoryFileThatIsGoneAfterwards) {
    Surface s;
    ASSERT_TRUE(LoadSurfaceFromResource(s, "GUI15", u"GUI15.RLE"));
    EXPECT_EQ(s.Width(), 135);
    EXPECT_FALSE(IsMemoryFile(u"GUI15.RLE"));
    EXPECT_FALSE(LoadSurfaceFromResource(s, "NO-SUCH-BITMAP", u"X.RLE"));
    // The resource exists but its name does not pick a decoder that reads it: reported by the surface.
    EXPECT_TRUE(LoadSurfaceFromResource(s, "GUI15", u"GUI15.PSD"));
    // The true above only says that the resource was found. Callers have to check the surface to
    // learn whether it was decoded.
    EXPECT_TRUE(s.IsEmpty());
}

TEST(ImageLoad, ExtractResourceWritesOnceAndKeepsAFileOfTheSameSize) {
    TempDir dir;
    const std::u16string path = Utf8ToWide(dir.File("AUDIO.PNG"));
    const auto bytes = platform::FindProgramResource("AUDIO");
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(ExtractResourceToFile("AUDIO", path));
    std::int64_t size = 0;
    ASSERT_TRUE(TryGetFileSize(path, size));
    EXPECT_EQ(size, static_cast<std::int64_t>(bytes.size()));
    // A file of another size is replaced; one of the same size is left as it is.
    dir.Write("AUDIO.PNG", "short");
    // "short" is 5 bytes long, so the sizes differ and the resource is written out again.
    ASSERT_TRUE(ExtractResourceToFile("AUDIO", path));
    ASSERT_TRUE(TryGetFileSize(path, size));
    EXPECT_EQ(size, static_cast<std::int64_t>(bytes.size()));
    EXPECT_FALSE(ExtractResourceToFile("NO-SUCH", path));
    EXPECT_FALSE(ExtractResourceToFile("AUDIO", u"/no/such/folder/a.png"));
}

}  // namespace
