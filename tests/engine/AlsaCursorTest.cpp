#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/audio/OutputBuffer.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::uint32_t kBufferBytes = 62 * 7680;

// A device that starts takes its whole buffer at once. Bytes written from the write cursor that
// the buffer reports right after Play must still reach the device: before, the cursor stood at the
// play position until the first copy, and the first block written there was lost.
TEST(AlsaCursor, WhatIsWrittenAtTheWriteCursorAfterPlayIsHeard) {
    TempDir dir;
    ScopedEnv env;
    const std::string file = dir.File("out.raw");
    env.Set("ALSA_CONFIG_PATH", dir.Write("asound.conf", "pcm.!default {\n type file\n slave.pcm \"quiet\"\n file \"" +
                                                              file + "\"\n format \"raw\"\n}\npcm.quiet { type null }\n"));
    std::unique_ptr<platform::OutputBuffer> buffer = platform::OpenAlsaOutputBuffer("default", kBufferBytes);
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(buffer->Play());
    std::uint32_t play = 0, write = 0;
    ASSERT_TRUE(buffer->GetCursors(play, write));
    EXPECT_GT(write, 0u);  // the device's buffer is on its way
    // A marker of one 40 ms block right at the write cursor.
    const std::vector<std::uint8_t> marker(7680, 0x5A);
    ASSERT_TRUE(buffer->Write(write, marker.data(), static_cast<std::uint32_t>(marker.size())));
    // Until the device has taken the marker's bytes (a hang guard, not a speed).
    const std::uint32_t end = write + static_cast<std::uint32_t>(marker.size());
    std::string heard;
    for (int i = 0; i < 3000 && heard.size() < end; ++i) {
        platform::SleepMs(10);
        heard = ReadWholeFile(file);
    }
    buffer->Stop();
    buffer.reset();
    heard = ReadWholeFile(file);
    ASSERT_GE(heard.size(), end);
    for (std::uint32_t i = 0; i < write; ++i) ASSERT_EQ(heard[i], 0) << i;
    for (std::uint32_t i = write; i < end; ++i) ASSERT_EQ(static_cast<std::uint8_t>(heard[i]), 0x5A) << i;
}

}  // namespace
