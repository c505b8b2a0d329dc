#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/decoders/DecoderFactory.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DecodeAll.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StreamOverBytes.h"
#include "tests/support/TempDir.h"

// libdca reads up to about a kilobyte past the end of the frame it decodes. A damaged frame of
// 97 bytes (alone, and inside a WAV file, which the factory tries as DTS first) is decoded with
// every allocation placed against a guard page (Electric Fence): the frame buffer must carry
// zeroed room behind the frame, or the read ahead crashes. And what that read ahead finds is
// zeros, whatever the stream holds between that frame and the next.

namespace {

constexpr char kLibrary[] = "/usr/lib/libefence.so.0";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The frame as the WAV fuzz target found it: a DTS sync word, then RIFF debris.
const std::string kFrame = HexBytes(
    "7ffe800131000600ac00000057415645666d7420120000000100020044ac00009809040006000063100541742001246161616161"
    "6100"
    "055454545454000000000000ffffff650000524946467400000057415645666d7420100000000100010040");

}  // namespace

TEST(DtsFrameReadAhead, ADamagedFrameDecodesUnderGuardPages) {
    // The sanitizers bring an allocator of their own, which a preloaded one cannot replace.
    if (kSanitized) GTEST_SKIP() << "a sanitized build cannot take Electric Fence's allocator";
    if (::access(kLibrary, R_OK) != 0) GTEST_SKIP() << "Electric Fence is not installed (tools/setup-deps)";
    ASSERT_EQ(kFrame.size(), 97u);
    TempDir dir;
    for (const char* name : {"min.dts", "min.wav"}) {
        ChildProcess::Options options;
        options.args = {std::string(KELVARO_BIN_DIR) + "/GuardedDecode", dir.Write(name, kFrame)};
        options.env = {{"LD_PRELOAD", kLibrary}, {"EF_DISABLE_BANNER", "1"}};
        ChildProcess child(options);
        const auto status = child.Wait(120000);
        ASSERT_TRUE(status.has_value()) << name;
        EXPECT_EQ(*status, 0) << name << ": " << child.Stderr();
    }
}

TEST(DtsFrameReadAhead, BytesBetweenFramesDoNotReachTheDecoder) {
    auto decode = [](const std::string& bytes) {
        auto stream = StreamOverBytes(bytes);
        StreamInfo info;
        DecoderSlot slot;
        slot.info = &info;
        return CreateDecoder(stream.get(), slot, CodecType::Dts) ? DecodeAll(*slot.decoder) : std::string();
    };
    const std::string back = decode(kFrame + kFrame);
    ASSERT_FALSE(back.empty());
    // No sync word in them: the scan passes over these bytes to the second frame.
    EXPECT_EQ(decode(kFrame + std::string(600, '\x5a') + kFrame), back);
}
