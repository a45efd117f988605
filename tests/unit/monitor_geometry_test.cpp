// A Wayland monitor's geometry: its size as shown, its windows' scale and size, and
// where the pixels of a frame in its mode's orientation show on it, for every
// wl_output transform.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "ui/desktop_capture/monitor_geometry.h"

namespace {

using ui::MonitorGeometry;
using ui::MonitorTransform;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

constexpr MonitorTransform AllTransforms[] = {
    MonitorTransform::Normal,  MonitorTransform::Turned90,  MonitorTransform::Turned180,  MonitorTransform::Turned270,
    MonitorTransform::Flipped, MonitorTransform::Flipped90, MonitorTransform::Flipped180, MonitorTransform::Flipped270};

const char* NameOf(MonitorTransform transform) {
    switch (transform) {
        case MonitorTransform::Normal: return "Normal";
        case MonitorTransform::Turned90: return "Turned90";
        case MonitorTransform::Turned180: return "Turned180";
        case MonitorTransform::Turned270: return "Turned270";
        case MonitorTransform::Flipped: return "Flipped";
        case MonitorTransform::Flipped90: return "Flipped90";
        case MonitorTransform::Flipped180: return "Flipped180";
        case MonitorTransform::Flipped270: return "Flipped270";
    }
    return "?";
}

// --- the monitor's scale, whatever its transform ----------------------------------------

struct ScaleCase {
    const char* name;
    std::int32_t pixelWidth, layoutWidth, wholeScale;
    double pixelsPerLogicalPixel;
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << c.name; }

class PixelsPerLogicalPixelTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(PixelsPerLogicalPixelTest, IsTheMonitorsActualScale) {
    const ScaleCase& c = GetParam();
    const MonitorGeometry monitor{{c.pixelWidth, 1024}, MonitorTransform::Normal, {0, 0, c.layoutWidth, 512},
                                  c.wholeScale};
    EXPECT_DOUBLE_EQ(monitor.PixelsPerLogicalPixel(), c.pixelsPerLogicalPixel);
}

// The whole scale a desktop announces for 1.25 or 1.5 is 2: the widths tell the scale.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PixelsPerLogicalPixelTest,
    testing::Values(ScaleCase{"Unscaled", 1280, 1280, 1, 1.0},
                    ScaleCase{"LaidOutInLogicalPixelsAtTwo", 2560, 1280, 2, 2.0},
                    ScaleCase{"LaidOutInLogicalPixelsAtOneAndAHalf", 1920, 1280, 2, 1.5},
                    ScaleCase{"LaidOutInLogicalPixelsAtOneAndAQuarter", 1600, 1280, 2, 1.25},
                    ScaleCase{"LaidOutInPixelsAtTwo", 1600, 1600, 2, 2.0},
                    ScaleCase{"LaidOutInPixelsAtThree", 2400, 2400, 3, 3.0},
                    ScaleCase{"NoLayoutWidth", 2560, 0, 2, 2.0},
                    ScaleCase{"NoLayoutWidthNorScale", 1280, 0, 0, 1.0}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// A mode of 1920 × 1200 under each transform, laid out by the desktop at each scale (in
// logical pixels, the pixels over the scale, as wlroots compositors and KDE Plasma
// do): the monitor shows the mode turned, and its windows take the turned size.
struct TurnCase {
    MonitorTransform transform;
    TSize shown;
};

struct LayoutScale {
    const char* name;
    double scale;
    std::int32_t wholeScale;
};

class TurnedMonitor : public testing::TestWithParam<std::tuple<TurnCase, LayoutScale>> {};

TEST_P(TurnedMonitor, ShowsTheModeTurnedAndItsWindowsTakeTheTurnedSize) {
    const auto& [turn, layout] = GetParam();
    const TSize laidOut{static_cast<std::int32_t>(turn.shown.Width / layout.scale),
                        static_cast<std::int32_t>(turn.shown.Height / layout.scale)};
    const MonitorGeometry monitor{{1920, 1200}, turn.transform, {700, 40, 700 + laidOut.Width, 40 + laidOut.Height},
                                  layout.wholeScale};
    EXPECT_EQ(monitor.Pixels(), turn.shown);
    EXPECT_DOUBLE_EQ(monitor.PixelsPerLogicalPixel(), layout.scale);
    EXPECT_EQ(monitor.WindowSize(), laidOut);
}

constexpr TSize Landscape{1920, 1200}, Portrait{1200, 1920};

INSTANTIATE_TEST_SUITE_P(
    Transforms, TurnedMonitor,
    testing::Combine(testing::Values(TurnCase{MonitorTransform::Normal, Landscape},
                                     TurnCase{MonitorTransform::Turned90, Portrait},
                                     TurnCase{MonitorTransform::Turned180, Landscape},
                                     TurnCase{MonitorTransform::Turned270, Portrait},
                                     TurnCase{MonitorTransform::Flipped, Landscape},
                                     TurnCase{MonitorTransform::Flipped90, Portrait},
                                     TurnCase{MonitorTransform::Flipped180, Landscape},
                                     TurnCase{MonitorTransform::Flipped270, Portrait}),
                     testing::Values(LayoutScale{"ScaleOne", 1.0, 1}, LayoutScale{"ScaleOneAndAHalf", 1.5, 2},
                                     LayoutScale{"ScaleTwo", 2.0, 2})),
    [](const testing::TestParamInfo<TurnedMonitor::ParamType>& info) {
        return std::string(NameOf(std::get<0>(info.param).transform)) + std::get<1>(info.param).name;
    });

TEST(MonitorTransformOf, TakesWlOutputsValuesAndShowsOthersAsTheyAre) {
    for (std::int32_t value = 0; value < 8; ++value)
        EXPECT_EQ(ui::MonitorTransformOf(value), AllTransforms[value]) << value;
    EXPECT_EQ(ui::MonitorTransformOf(8), MonitorTransform::Normal);
    EXPECT_EQ(ui::MonitorTransformOf(-1), MonitorTransform::Normal);
}

// --- where a frame's pixels show ---------------------------------------------------------

// A buffer of 3 × 2 pixels, "abc" above "def", as the monitor shows it under each
// transform: the buffer holds the picture turned counter-clockwise (after a mirroring
// left to right), as wl_output says and sway's screencopy gives.
struct ShownCase {
    MonitorTransform transform;
    const char* shown;  // rows, top first, '/' between them
};

std::ostream& operator<<(std::ostream& out, const ShownCase& c) { return out << NameOf(c.transform); }

class BufferShown : public testing::TestWithParam<ShownCase> {};

constexpr TSize Buffer{3, 2};
constexpr const char* Labels = "abcdef";  // of the buffer's pixels, row after row

TEST_P(BufferShown, EachPixelLandsWhereTheMonitorShowsIt) {
    const ShownCase& c = GetParam();
    const TSize shown = ui::ShownSize(Buffer, c.transform);
    std::string picture(std::size_t(shown.Height) * std::size_t(shown.Width + 1) - 1, '/');
    for (std::int32_t y = 0; y < Buffer.Height; ++y)
        for (std::int32_t x = 0; x < Buffer.Width; ++x) {
            const TPoint at = ui::ShownPixel({x, y}, Buffer, c.transform);
            ASSERT_TRUE(at.X >= 0 && at.X < shown.Width && at.Y >= 0 && at.Y < shown.Height) << x << "," << y;
            const std::size_t place = std::size_t(at.Y) * std::size_t(shown.Width + 1) + std::size_t(at.X);
            picture[place] = Labels[y * Buffer.Width + x];
            EXPECT_EQ(ui::BufferPixel(at, Buffer, c.transform), (TPoint{x, y})) << "back from " << at.X << "," << at.Y;
        }
    EXPECT_EQ(picture, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Transforms, BufferShown,
                         testing::Values(ShownCase{MonitorTransform::Normal, "abc/def"},
                                         ShownCase{MonitorTransform::Turned90, "da/eb/fc"},
                                         ShownCase{MonitorTransform::Turned180, "fed/cba"},
                                         ShownCase{MonitorTransform::Turned270, "cf/be/ad"},
                                         ShownCase{MonitorTransform::Flipped, "cba/fed"},
                                         ShownCase{MonitorTransform::Flipped90, "ad/be/cf"},
                                         ShownCase{MonitorTransform::Flipped180, "def/abc"},
                                         ShownCase{MonitorTransform::Flipped270, "fc/eb/da"}),
                         [](const testing::TestParamInfo<ShownCase>& info) { return NameOf(info.param.transform); });

// A rectangle drawn in a buffer of 640 × 480 pixels (a copy's damage), on the monitor:
// 100 × 50 pixels from (10, 20) of the buffer, and the whole buffer.
struct DamageCase {
    MonitorTransform transform;
    TRect shown;
};

std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << NameOf(c.transform); }

class DamageShown : public testing::TestWithParam<DamageCase> {};

TEST_P(DamageShown, CoversThePixelsDrawnAsTheMonitorShowsThem) {
    const DamageCase& c = GetParam();
    constexpr TSize buffer{640, 480};
    EXPECT_EQ(ui::ShownRect({10, 20, 110, 70}, buffer, c.transform), c.shown);
    const TSize shown = ui::ShownSize(buffer, c.transform);
    EXPECT_EQ(ui::ShownRect({0, 0, 640, 480}, buffer, c.transform), (TRect{0, 0, shown.Width, shown.Height}));
}

INSTANTIATE_TEST_SUITE_P(Transforms, DamageShown,
                         testing::Values(DamageCase{MonitorTransform::Normal, {10, 20, 110, 70}},
                                         DamageCase{MonitorTransform::Turned90, {410, 10, 460, 110}},
                                         DamageCase{MonitorTransform::Turned180, {530, 410, 630, 460}},
                                         DamageCase{MonitorTransform::Turned270, {20, 530, 70, 630}},
                                         DamageCase{MonitorTransform::Flipped, {530, 20, 630, 70}},
                                         DamageCase{MonitorTransform::Flipped90, {20, 10, 70, 110}},
                                         DamageCase{MonitorTransform::Flipped180, {10, 410, 110, 460}},
                                         DamageCase{MonitorTransform::Flipped270, {410, 530, 460, 630}}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return NameOf(info.param.transform); });

// What a compositor says was drawn past the buffer's edges, or nothing, shows as no
// more than the buffer.
TEST(DamageShown, StaysOnTheMonitor) {
    constexpr TSize buffer{640, 480};
    EXPECT_EQ(ui::ShownRect({600, 400, 2000, 2000}, buffer, MonitorTransform::Turned90), (TRect{0, 600, 80, 640}));
    EXPECT_EQ(ui::ShownRect({-50, -50, 10, 10}, buffer, MonitorTransform::Normal), (TRect{0, 0, 10, 10}));
    EXPECT_TRUE(ui::IsRectEmpty(ui::ShownRect({700, 0, 800, 10}, buffer, MonitorTransform::Turned180)));
    EXPECT_TRUE(ui::IsRectEmpty(ui::ShownRect({5, 5, 5, 10}, buffer, MonitorTransform::Turned270)));
}

}  // namespace
