#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "ui/desktop_capture/monitor_scale.h"

namespace {

struct ScaleCase {
    const char* name;
    std::int32_t pixelWidth, layoutWidth, wholeScale;
    double pixelsPerLogicalPixel;
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << c.name; }

class PixelsPerLogicalPixelTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(PixelsPerLogicalPixelTest, IsTheMonitorsActualScale) {
    const ScaleCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ui::PixelsPerLogicalPixel(c.pixelWidth, c.layoutWidth, c.wholeScale), c.pixelsPerLogicalPixel);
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

}  // namespace
