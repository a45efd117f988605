#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/rgb_rows.h"

namespace {

// One pixel of each screen format the backdrop may get, and what it shows in 8 bits.
struct RgbCase {
    const char* format;
    unsigned bitsPerPixel;
    ui::ChannelMasks masks;
    std::uint32_t pixel;  // as the display stores it, little-endian
    std::uint32_t rgb;
};

class RgbRowTest : public testing::TestWithParam<RgbCase> {};

TEST_P(RgbRowTest, EachChannelComesToEightBits) {
    const RgbCase& c = GetParam();
    const unsigned bytes = c.bitsPerPixel / 8;
    // The pixel twice, after a black one, in a row with padding: the stride is honoured
    // and every pixel read at its own place.
    std::vector<std::uint8_t> memory(2 * 16, 0xEE);
    for (unsigned row = 0; row < 2; ++row)
        for (unsigned x = 0; x < 3; ++x)
            for (unsigned i = 0; i < bytes; ++i)
                memory[row * 16 + x * bytes + i] = x == 0 ? 0 : static_cast<std::uint8_t>(c.pixel >> (8 * i));
    ui::BitmapBits bits;
    bits.Width = 3;
    bits.Height = 2;
    bits.BitsPerPixel = c.bitsPerPixel;
    bits.TopRow = memory.data();
    bits.Stride = 16;
    bits.Masks = c.masks;
    for (std::uint32_t y = 0; y < 2; ++y) {
        std::uint32_t out[3] = {1, 1, 1};
        ui::RgbRow(bits, y, out);
        EXPECT_EQ(out[0], 0u);
        EXPECT_EQ(out[1], c.rgb) << std::hex << out[1];
        EXPECT_EQ(out[2], c.rgb) << std::hex << out[2];
    }
}

constexpr ui::ChannelMasks Masks565{0xF800, 0x07E0, 0x001F};
constexpr ui::ChannelMasks Masks555{0x7C00, 0x03E0, 0x001F};
constexpr ui::ChannelMasks Masks888{0xFF0000, 0x00FF00, 0x0000FF};
constexpr ui::ChannelMasks Masks101010{0x3FF00000, 0x000FFC00, 0x000003FF};
constexpr ui::ChannelMasks Masks888Bgr{0x0000FF, 0x00FF00, 0xFF0000};

INSTANTIATE_TEST_SUITE_P(
    ScreenFormats, RgbRowTest,
    testing::Values(
        // Full channels stay full, as the display shows them.
        RgbCase{"5-6-5 white", 16, Masks565, 0xFFFF, 0xFFFFFF},
        // 10110 widens to 10110101, 101101 to 10110110, 00011 to 00011000.
        RgbCase{"5-6-5", 16, Masks565, 0b10110'101101'00011, 0xB5B618},
        RgbCase{"5-5-5", 16, Masks555, 0b0'10110'01011'00011, 0xB55A18},
        RgbCase{"5-5-5 ignores the unused bit", 16, Masks555, 0x8000, 0x000000},
        RgbCase{"8-8-8", 32, Masks888, 0xFF123456, 0x123456},
        RgbCase{"8-8-8 blue first", 32, Masks888Bgr, 0x00123456, 0x563412},
        // The 8 high bits of each 10-bit channel.
        RgbCase{"10-10-10", 32, Masks101010, 0b11'1111111111'0100100011'0000000011, 0xFF4800},
        RgbCase{"10-10-10 white", 32, Masks101010, 0x3FFFFFFF, 0xFFFFFF}),
    [](const testing::TestParamInfo<RgbCase>& info) {
        std::string name;
        for (const char* c = info.param.format; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
