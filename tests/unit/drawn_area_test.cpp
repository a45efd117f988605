#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/desktop_capture/drawn_area.h"

namespace {

// One step of a script: a frame that comes (with the rectangles drawn, or none told),
// or a look that must answer `changed`.
struct Step {
    enum Kind { Frame, Look } kind;
    std::optional<std::vector<ui::TRect>> drawn;
    bool read = true;
    bool changed = false;
};

Step FrameDrawing(std::vector<ui::TRect> drawn) { return {Step::Frame, std::move(drawn)}; }
Step FrameUntold() { return {Step::Frame, std::nullopt}; }
Step UnreadFrameDrawing(std::vector<ui::TRect> drawn) { return {Step::Frame, std::move(drawn), false}; }
Step UnreadFrameUntold() { return {Step::Frame, std::nullopt, false}; }
Step Look(bool changed) { return {Step::Look, std::nullopt, true, changed}; }

struct ScriptCase {
    const char* name;
    std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }

// The zone followed in every case, in the monitor's pixels.
constexpr ui::TRect Zone{100, 100, 300, 200};

class DrawnAreaTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(DrawnAreaTest, EachLookSaysWhetherTheZoneMayHaveChanged) {
    ui::DrawnArea area(Zone);
    int look = 0;
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::Frame) {
            if (step.drawn)
                area.FrameCame(std::span<const ui::TRect>(*step.drawn), step.read);
            else
                area.FrameCame(std::nullopt, step.read);
            continue;
        }
        EXPECT_EQ(area.TakeChanged(), step.changed) << "look " << ++look;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DrawnAreaTest,
    testing::Values(
        ScriptCase{"NoFrameNoChange", {Look(false), Look(false)}},
        ScriptCase{"AFrameThatTellsNothingMayHaveChangedIt", {FrameUntold(), Look(true), Look(false)}},
        ScriptCase{"DrawnInside", {FrameDrawing({{150, 120, 160, 130}}), Look(true), Look(false)}},
        ScriptCase{"DrawnOverTheWholeMonitor", {FrameDrawing({{0, 0, 1920, 1080}}), Look(true)}},
        ScriptCase{"DrawnElsewhere", {FrameDrawing({{0, 0, 100, 1080}, {300, 0, 1920, 1080}}), Look(false)}},
        ScriptCase{"DrawnAboveAndBelow", {FrameDrawing({{100, 0, 300, 100}, {100, 200, 300, 300}}), Look(false)}},
        ScriptCase{"OneOfSeveralRectanglesMeetsIt",
                   {FrameDrawing({{0, 0, 10, 10}, {299, 199, 400, 400}, {500, 500, 510, 510}}), Look(true)}},
        ScriptCase{"TheLastPixelOfEachEdge",
                   {FrameDrawing({{100, 100, 101, 101}}), Look(true), FrameDrawing({{299, 199, 300, 200}}),
                    Look(true)}},
        ScriptCase{"EmptyRectanglesInsideDrawNothing",
                   {FrameDrawing({{150, 150, 150, 160}, {150, 150, 160, 150}, {160, 160, 150, 150}}), Look(false)}},
        ScriptCase{"AFrameTellingNoRectangleDrewNothing", {FrameDrawing({}), Look(false)}},
        ScriptCase{"FramesBetweenTwoLooksAddUp",
                   {FrameDrawing({{150, 120, 160, 130}}), FrameDrawing({{0, 0, 10, 10}}), Look(true), Look(false)}},
        // A frame the program cannot read (empty, damaged) tells what was drawn all the
        // same: the next frame read shows it, whatever that one says it drew.
        ScriptCase{"DrawnInAFrameNotRead",
                   {UnreadFrameDrawing({{150, 120, 160, 130}}), Look(false), FrameDrawing({{0, 0, 10, 10}}), Look(true),
                    Look(false)}},
        ScriptCase{"AFrameNotReadThatTellsNothing",
                   {UnreadFrameUntold(), Look(false), FrameDrawing({}), Look(true)}},
        ScriptCase{"NotReadAndDrawnElsewhere", {UnreadFrameDrawing({{0, 0, 10, 10}}), FrameDrawing({}), Look(false)}},
        ScriptCase{"ChangesAfterALookCountForTheNext",
                   {FrameDrawing({{150, 120, 160, 130}}), Look(true), FrameDrawing({{0, 0, 10, 10}}), Look(false),
                    FrameUntold(), Look(true)}}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
