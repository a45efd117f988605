/*
 * Checks ui::ScaleForDpi, which scales a length from 96 dpi to the given dpi and rounds halves
 * away from zero, for plain numbers, very large values and rectangles. It also checks
 * ui::CentreIn, which places a size centred in an area.
 */
#include <gtest/gtest.h>

#include "ui/dpi.h"

namespace {

// One row of the table: `value` at 96 dpi, the target `dpi`, and the result expected.
struct ScaleCase {
    int value;
    int dpi;
    int scaled;
};

class ScaleForDpiTest : public testing::TestWithParam<ScaleCase> {};

// For example, 447 × 144 / 96 = 670.5 becomes 671 and −11 gives −16.5, which becomes −17.
// Non-halves go to the nearest integer: −33.75 gives −34 and 16.25 gives 16.
TEST_P(ScaleForDpiTest, RoundsHalfAwayFromZeroLikeMulDiv) {
    EXPECT_EQ(ui::ScaleForDpi(GetParam().value, GetParam().dpi), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Values, ScaleForDpiTest,
                         testing::Values(ScaleCase{447, 96, 447}, ScaleCase{447, 144, 671},  // 670.5
                                         ScaleCase{350, 144, 525}, ScaleCase{-11, 144, -17},  // -16.5
                                         ScaleCase{-27, 120, -34},                            // -33.75
                                         ScaleCase{13, 120, 16},                              // 16.25
                                         ScaleCase{99, 192, 198}, ScaleCase{0, 144, 0},
                                         ScaleCase{-1, 144, -2}));                            // -1.5

// 1000000000 × 96 does not fit in a 32-bit int, so the product must be formed in a wider type
// before dividing.
TEST(ScaleForDpi, HugeValuesDoNotOverflowTheProduct) {
    EXPECT_EQ(ui::ScaleForDpi(1000000000, 96), 1000000000);
    EXPECT_EQ(ui::ScaleForDpi(-1000000000, 48), -500000000);
}

TEST(ScaleForDpi, ScalesEveryEdgeOfARectangle) {
    // Each edge scales on its own at 1.5: 169 gives 253.5, which becomes 254, and 105 gives 157.5,
    // which becomes 158.
    EXPECT_EQ(ui::ScaleForDpi(ui::TRect{32, 80, 169, 105}, 144), (ui::TRect{48, 120, 254, 158}));  // 253.5, 157.5
}

// (1280 − 453) / 2 = 413.5 and (1024 − 375) / 2 = 324.5 give 413 and 324, so an odd leftover
// rounds down.
TEST(CentreIn, CentresInsideTheArea) {
    EXPECT_EQ(ui::CentreIn(ui::TRect{0, 0, 1280, 1024}, 453, 375), (ui::TPoint{413, 324}));
    // A second monitor left of the primary one.
    EXPECT_EQ(ui::CentreIn(ui::TRect{-1920, 0, 0, 1080}, 100, 80), (ui::TPoint{-1010, 500}));
    // A window larger than the monitor keeps its centre on the monitor's centre.
    EXPECT_EQ(ui::CentreIn(ui::TRect{0, 0, 800, 600}, 1000, 700), (ui::TPoint{-100, -50}));
}

}  // namespace
