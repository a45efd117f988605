// Frames that a desktop captured, as they come (rows padded, red or blue first, the
// last row first, the monitor turned or mirrored in them), read into the program's
// rows: always blue first, top row first, as the monitor shows them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/desktop_capture/frame_pixels.h"

namespace {

using ui::MonitorTransform;

constexpr int FrameWidth = 3, FrameHeight = 2;  // as the frame lies in memory
constexpr std::size_t Stride = FrameWidth * 4 + 8;  // rows padded, as compositors may

// Pixel (x, y) of the monitor's picture: red, green, blue.
std::array<std::uint8_t, 3> PicturePixel(int x, int y) {
    return {std::uint8_t(10 + x + 10 * y), std::uint8_t(100 + x + 10 * y), std::uint8_t(200 + x + 10 * y)};
}

// The frame's bytes in its order, row direction and transform, padding and unused
// bytes set so that reading them shows: each of its pixels holds the picture's pixel
// that it shows on the monitor.
std::vector<std::uint8_t> FrameBytes(ui::FramePixels::Order order, bool bottomUp, MonitorTransform transform) {
    std::vector<std::uint8_t> bytes(Stride * FrameHeight, 0xEE);
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x) {
            const ui::TPoint shown = ui::ShownPixel({x, y}, {FrameWidth, FrameHeight}, transform);
            const auto rgb = PicturePixel(shown.X, shown.Y);
            std::uint8_t* p = bytes.data() + Stride * std::size_t(bottomUp ? FrameHeight - 1 - y : y) + 4 * std::size_t(x);
            const bool blueFirst = order == ui::FramePixels::Order::BlueFirst;
            p[0] = blueFirst ? rgb[2] : rgb[0];
            p[1] = rgb[1];
            p[2] = blueFirst ? rgb[0] : rgb[2];
        }
    return bytes;
}

struct FrameCase {
    const char* name;
    ui::FramePixels::Order order;
    bool bottomUp;
    ui::TRect area;  // in the monitor's pixels
    MonitorTransform transform = MonitorTransform::Normal;
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c) { return out << c.name; }

class FrameArea : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameArea, ComesOutBlueFirstTopRowFirstAsShown) {
    const FrameCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = FrameBytes(c.order, c.bottomUp, c.transform);
    const ui::FramePixels frame{bytes.data(), Stride, ui::TSize{FrameWidth, FrameHeight}, c.order, c.bottomUp,
                                c.transform};
    const auto width = static_cast<std::size_t>(c.area.Width()), height = static_cast<std::size_t>(c.area.Height());
    const std::size_t toStride = width * 4 + 4;
    std::vector<std::uint8_t> to(toStride * height, 0x55);
    ui::CopyFrameArea(frame, c.area, to.data(), toStride);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const auto rgb = PicturePixel(c.area.Left + int(x), c.area.Top + int(y));
            const std::uint8_t* p = to.data() + toStride * y + 4 * x;
            EXPECT_EQ((std::array<std::uint8_t, 3>{p[2], p[1], p[0]}), rgb) << "at " << x << "," << y;
        }
        EXPECT_EQ(to[toStride * y + width * 4], 0x55) << "past row " << y;  // the destination's padding is left alone
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameArea,
    testing::Values(FrameCase{"BlueFirstWhole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 3, 2}},
                    FrameCase{"RedFirstWhole", ui::FramePixels::Order::RedFirst, false, {0, 0, 3, 2}},
                    FrameCase{"BottomUpWhole", ui::FramePixels::Order::BlueFirst, true, {0, 0, 3, 2}},
                    FrameCase{"RedFirstBottomUpCorner", ui::FramePixels::Order::RedFirst, true, {1, 1, 3, 2}},
                    FrameCase{"OnePixel", ui::FramePixels::Order::BlueFirst, false, {2, 0, 3, 1}},
                    FrameCase{"BottomUpTopRow", ui::FramePixels::Order::BlueFirst, true, {0, 0, 2, 1}},
                    // wlroots' screencopy frames are the mode's pixels, the monitor
                    // turned or mirrored by its transform in them: 2 × 3 on the monitor
                    // at a quarter turn.
                    FrameCase{"Turned90Whole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 2, 3},
                              MonitorTransform::Turned90},
                    FrameCase{"Turned180Whole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 3, 2},
                              MonitorTransform::Turned180},
                    FrameCase{"Turned270Whole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 2, 3},
                              MonitorTransform::Turned270},
                    FrameCase{"FlippedWhole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 3, 2},
                              MonitorTransform::Flipped},
                    FrameCase{"Flipped90Whole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 2, 3},
                              MonitorTransform::Flipped90},
                    FrameCase{"Flipped180Whole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 3, 2},
                              MonitorTransform::Flipped180},
                    FrameCase{"Flipped270Whole", ui::FramePixels::Order::BlueFirst, false, {0, 0, 2, 3},
                              MonitorTransform::Flipped270},
                    FrameCase{"Turned90RedFirstBottomUpCorner", ui::FramePixels::Order::RedFirst, true, {1, 1, 2, 3},
                              MonitorTransform::Turned90},
                    FrameCase{"Turned180RedFirstRow", ui::FramePixels::Order::RedFirst, false, {1, 1, 3, 2},
                              MonitorTransform::Turned180},
                    FrameCase{"Turned270BottomUpColumn", ui::FramePixels::Order::BlueFirst, true, {1, 0, 2, 3},
                              MonitorTransform::Turned270},
                    FrameCase{"Flipped90OnePixel", ui::FramePixels::Order::BlueFirst, false, {0, 2, 1, 3},
                              MonitorTransform::Flipped90},
                    FrameCase{"FlippedBottomUpCorner", ui::FramePixels::Order::RedFirst, true, {0, 1, 2, 2},
                              MonitorTransform::Flipped}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace

// A buffer that a desktop sent is read only where it holds the whole frame: a stride,
// offset or size that it does not describe would read past it.
struct FitCase {
    const char* name;
    std::size_t bytes, offset, stride;
    ui::TSize size;
    bool fits;
};

class FrameFit : public testing::TestWithParam<FitCase> {};

TEST_P(FrameFit, OnlyWhereEveryRowLiesInTheBuffer) {
    const FitCase& c = GetParam();
    EXPECT_EQ(ui::FrameFitsBuffer(c.bytes, c.offset, c.stride, c.size), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, FrameFit,
    testing::Values(FitCase{"Exact", 24, 0, 12, {3, 2}, true},
                    // The last row need not carry its padding.
                    FitCase{"LastRowUnpadded", 20 + 12, 0, 20, {3, 2}, true},
                    FitCase{"LastRowCut", 20 + 11, 0, 20, {3, 2}, false},
                    FitCase{"Offset", 8 + 24, 8, 12, {3, 2}, true},
                    FitCase{"OffsetPushesPastTheEnd", 8 + 23, 8, 12, {3, 2}, false},
                    FitCase{"OffsetPastTheEnd", 24, 25, 12, {3, 2}, false},
                    FitCase{"StrideShorterThanARow", 24, 0, 8, {3, 2}, false},
                    FitCase{"Empty", 0, 0, 12, {3, 2}, false},
                    FitCase{"NoPixels", 24, 0, 12, {0, 2}, false},
                    // A stride so large that the rows' span wraps around.
                    FitCase{"HugeStride", 24, 0, SIZE_MAX / 2 + 1, {3, 3}, false}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });
