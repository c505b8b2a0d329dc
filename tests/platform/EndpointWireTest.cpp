/*
 * Checks the two things both ends of an endpoint must agree on: the socket file name made from a
 * class and a title, and the bytes of requests, replies and window message arguments. Most tests
 * encode a value, decode it again and compare; the others change a header or a length and expect
 * the decoder to give nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/EndpointNames.h"
#include "platform/EndpointWire.h"

TEST(EndpointNames, AnyTextMakesASafeDistinctNameThatKeepsItsClassPrefix) {
    struct Case {
        std::string className, title, expected;
    };
    // A name is the class, "~", the title and ".sock", with bytes such as "/" written as % and two
    // hex digits. "%" is escaped as well, so the text "%2F" becomes "%252F" and stays apart from a
    // real "/". The length given with "t\0u" is needed, as the string would otherwise end at the
    // zero byte.
    const Case cases[] = {
        {"KELVARO_BASE_CLASS", "KELVARO", "KELVARO_BASE_CLASS~KELVARO.sock"},
        {"KELVARO_SHELL_CLASS", "", "KELVARO_SHELL_CLASS~.sock"},
        {"a/b", "../..", "a%2Fb~..%2F...sock"},
        {"x", std::string("t\0u", 3), "x~t%00u.sock"},
        {"x", "播放", "x~%E6%92%AD%E6%94%BE.sock"},
        {"x", "%2F", "x~%252F.sock"},  // an escape in the text cannot pose as another name
    };
    for (const Case& c : cases) EXPECT_EQ(platform::EndpointFileName(c.className, c.title), c.expected) << c.expected;

    // Long texts are hashed, so paths stay short; the class part is still the same for all titles.
    const std::string longTitle(300, 'q');
    // The class, "~" and ".sock" take 24 characters, which leaves at most 26 for what stands in
    // for the 300 of the title.
    const std::string name = platform::EndpointFileName("KELVARO_BASE_CLASS", longTitle);
    EXPECT_LE(name.size(), 50u);
    EXPECT_TRUE(name.starts_with(platform::EndpointClassPrefix("KELVARO_BASE_CLASS")));
    EXPECT_EQ(name.find('/'), std::string::npos);
    // One more character gives another name and the same text gives the same one, so two sides can
    // work out the name separately and still meet.
    EXPECT_NE(name, platform::EndpointFileName("KELVARO_BASE_CLASS", longTitle + "r"));
    EXPECT_EQ(name, platform::EndpointFileName("KELVARO_BASE_CLASS", longTitle));
    // A class that is too long is shortened too, and its prefix then starts with "+".
    const std::string longClass = platform::EndpointClassPrefix(std::string(100, '/'));
    EXPECT_TRUE(longClass.starts_with("+"));
    EXPECT_EQ(longClass.find('/'), std::string::npos);
}

TEST(EndpointWire, RequestsRoundTripAndBadHeadersAreRefused) {
    using platform::EndpointRequestKind;
    const auto bytes = platform::EncodeEndpointRequest({EndpointRequestKind::CopyData, 0xF11E, 12});
    const auto decoded = platform::DecodeEndpointRequest(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, EndpointRequestKind::CopyData);
    EXPECT_EQ(decoded->code, 0xF11Eu);
    EXPECT_EQ(decoded->length, 12u);

    // The limit itself is accepted and one byte more is refused, before any payload would be read.
    const std::uint32_t cap = static_cast<std::uint32_t>(platform::kMaxEndpointPayload);
    EXPECT_TRUE(platform::DecodeEndpointRequest(platform::EncodeEndpointRequest({EndpointRequestKind::CopyData, 1, cap})));
    EXPECT_FALSE(platform::DecodeEndpointRequest(platform::EncodeEndpointRequest({EndpointRequestKind::CopyData, 1, cap + 1})));
    EXPECT_FALSE(platform::DecodeEndpointRequest(platform::EncodeEndpointRequest({EndpointRequestKind::CopyData, 1, 0xFFFFFFFF})));
    EXPECT_TRUE(platform::DecodeEndpointRequest(platform::EncodeEndpointRequest({EndpointRequestKind::Activate, 0, 0})));
    // Activate carries no payload, so any length but 0 makes the header bad.
    EXPECT_FALSE(platform::DecodeEndpointRequest(platform::EncodeEndpointRequest({EndpointRequestKind::Activate, 0, 4})));
    EXPECT_FALSE(platform::DecodeEndpointRequest(platform::EncodeEndpointRequest({static_cast<EndpointRequestKind>(9), 0, 0})));
    auto badMagic = bytes;
    // These bytes were decoded above, so the one flipped bit is the only cause of the refusal.
    badMagic[0] ^= 1;
    EXPECT_FALSE(platform::DecodeEndpointRequest(badMagic));
    // A reply is not a request, nor the other way round.
    EXPECT_FALSE(platform::DecodeEndpointRequest(platform::EncodeEndpointReply(5)));
    EXPECT_FALSE(platform::DecodeEndpointReply(bytes));
}

TEST(EndpointWire, RepliesCarryTheWholeSixtyFourBitResult) {
    // The third value has different halves: a reply cut to 32 bits would come back as 1. The
    // negative values check that the sign survives.
    for (std::int64_t value : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{0x7FFFFFFF00000001}, INT64_MIN}) {
        const auto decoded = platform::DecodeEndpointReply(platform::EncodeEndpointReply(value));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, value);
    }
}

TEST(EndpointWire, WindowMessagesCarryTheirArgumentsInSixteenBytes) {
    using platform::EndpointRequestKind;
    // Two arguments of 8 bytes each make 16, the only length accepted for this kind.
    EXPECT_TRUE(platform::DecodeEndpointRequest(
        platform::EncodeEndpointRequest({EndpointRequestKind::WindowMessage, 0x8001, 16})));
    for (std::uint32_t length : {0u, 15u, 17u})
        EXPECT_FALSE(platform::DecodeEndpointRequest(
            platform::EncodeEndpointRequest({EndpointRequestKind::WindowMessage, 0x8001, length})))
            << length;
    // 2147483649 is one more than 2^31, so an lParam passed through a signed 32-bit value would
    // come back negative.
    struct Case {
        std::uint64_t wParam;
        std::int64_t lParam;
    } cases[] = {{0x30000001, 41}, {UINT64_MAX, INT64_MIN}, {0, -1}, {0x10000008, 2147483649}};
    for (const Case& c : cases) {
        const auto decoded = platform::DecodeWindowMessageArguments(
            platform::EncodeWindowMessageArguments({c.wParam, c.lParam}));
        EXPECT_EQ(decoded.wParam, c.wParam);
        EXPECT_EQ(decoded.lParam, c.lParam);
    }
}
