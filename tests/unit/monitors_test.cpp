#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/monitors.h"

namespace {

struct CoverCase {
    const char* name;
    ui::TRect zone;
    std::vector<ui::TRect> monitors;
    bool onMonitors;
};

std::ostream& operator<<(std::ostream& out, const CoverCase& c) { return out << c.name; }

class LiesOnMonitorsTest : public testing::TestWithParam<CoverCase> {};

TEST_P(LiesOnMonitorsTest, EveryPixelOfTheZoneIsOnAMonitor) {
    EXPECT_EQ(ui::LiesOnMonitors(GetParam().zone, GetParam().monitors), GetParam().onMonitors);
}

// A primary monitor of 1280 × 1024 with a smaller one (1024 × 768) on its right: the
// root window is 2304 × 1024, and (1280, 768)-(2304, 1024) lies on no monitor.
const std::vector<ui::TRect> BesideSmaller{{0, 0, 1280, 1024}, {1280, 0, 2304, 768}};
// The same smaller one left of the primary one, at negative coordinates.
const std::vector<ui::TRect> LeftOfPrimary{{0, 0, 1920, 1080}, {-1024, 100, 0, 868}};
// Three monitors that cover an L-shaped area and a square together.
const std::vector<ui::TRect> ThreeInAnL{{0, 0, 100, 100}, {100, 0, 200, 100}, {0, 100, 100, 200}};

INSTANTIATE_TEST_SUITE_P(
    Layouts, LiesOnMonitorsTest,
    testing::Values(CoverCase{"InsideOne", {10, 20, 300, 400}, BesideSmaller, true},
                    CoverCase{"TheWholeMonitor", {0, 0, 1280, 1024}, BesideSmaller, true},
                    CoverCase{"AcrossBothWhereBothAreTall", {1200, 100, 1400, 700}, BesideSmaller, true},
                    CoverCase{"InTheDeadAreaBelowTheSmaller", {1400, 800, 1500, 900}, BesideSmaller, false},
                    CoverCase{"AcrossIntoTheDeadArea", {1200, 700, 1400, 800}, BesideSmaller, false},
                    CoverCase{"OnePixelOfDeadArea", {2000, 700, 2304, 769}, BesideSmaller, false},
                    CoverCase{"EndsAtTheSmallerMonitorsBottomEdge", {2000, 700, 2304, 768}, BesideSmaller, true},
                    CoverCase{"PastTheRightEdge", {2200, 10, 2305, 20}, BesideSmaller, false},
                    CoverCase{"AboveTheScreen", {10, -5, 20, 5}, BesideSmaller, false},
                    CoverCase{"OnTheMonitorAtNegativeCoordinates", {-300, 200, -10, 300}, LeftOfPrimary, true},
                    CoverCase{"AboveTheMonitorAtNegativeCoordinates", {-300, 50, -10, 300}, LeftOfPrimary, false},
                    CoverCase{"AcrossThreeMonitors", {50, 50, 150, 90}, ThreeInAnL, true},
                    CoverCase{"TheLShapedArea", {50, 50, 100, 150}, ThreeInAnL, true},
                    CoverCase{"IntoTheMissingQuarter", {50, 50, 150, 150}, ThreeInAnL, false},
                    CoverCase{"NoMonitorAtAll", {0, 0, 1, 1}, {}, false}),
    [](const testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });
}  // namespace
