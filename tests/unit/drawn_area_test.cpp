#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/desktop_capture/drawn_area.h"

namespace {

using ui::AreaDamage;
using ui::FrameLayout;
using ui::MonitorTransform;
using ui::TRect;
using ui::TSize;

// The monitor of the scripts, and its frames as they come unless a step says otherwise.
constexpr FrameLayout Monitor{TSize{1920, 1080}, MonitorTransform::Normal};

// One step of a script: a frame that comes (with the rectangles drawn, or none told),
// or a look that must find `seen`.
struct Step {
    enum Kind { Frame, Look } kind;
    std::optional<std::vector<TRect>> drawn;
    bool read = true;
    FrameLayout layout = Monitor;
    AreaDamage seen;
};

Step FrameOf(FrameLayout layout, std::optional<std::vector<TRect>> drawn, bool read) {
    return {Step::Frame, std::move(drawn), read, layout, {}};
}
Step FrameLaidOut(FrameLayout layout, std::vector<TRect> drawn, bool read = true) {
    return FrameOf(layout, std::move(drawn), read);
}
Step FrameDrawing(std::vector<TRect> drawn) { return FrameOf(Monitor, std::move(drawn), true); }
Step FrameUntold() { return FrameOf(Monitor, std::nullopt, true); }
Step UnreadFrameDrawing(std::vector<TRect> drawn) { return FrameOf(Monitor, std::move(drawn), false); }
Step UnreadFrameUntold() { return FrameOf(Monitor, std::nullopt, false); }
Step LookUnchanged() { return {Step::Look, std::nullopt, true, Monitor, {}}; }
Step LookDrawnIn(TRect where) { return {Step::Look, std::nullopt, true, Monitor, {true, where}}; }
Step LookDrawnAnywhere() { return {Step::Look, std::nullopt, true, Monitor, {true, std::nullopt}}; }

struct ScriptCase {
    const char* name;
    std::vector<Step> steps;
    // Whether the area starts with the frames of `Monitor` known: a frame came and was
    // looked at before the script.
    bool known = true;
};

std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }

std::string Text(const AreaDamage& damage) {
    if (!damage.drawn) return "nothing drawn";
    if (!damage.where) return "drawn anywhere";
    const TRect& r = *damage.where;
    return "drawn in {" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) +
           ", " + std::to_string(r.Bottom) + "}";
}

// The zone followed in every case, in the monitor's pixels.
constexpr TRect Zone{100, 100, 300, 200};

class DrawnAreaTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(DrawnAreaTest, EachLookSaysWhetherAndWhereTheZoneMayHaveChanged) {
    ui::DrawnArea area(Zone);
    if (GetParam().known) {
        area.FrameCame(Monitor, std::span<const TRect>(), true);
        area.Take();
    }
    int look = 0;
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::Frame) {
            if (step.drawn)
                area.FrameCame(step.layout, std::span<const TRect>(*step.drawn), step.read);
            else
                area.FrameCame(step.layout, std::nullopt, step.read);
            continue;
        }
        EXPECT_EQ(Text(area.Take()), Text(step.seen)) << "look " << ++look;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DrawnAreaTest,
    testing::Values(
        ScriptCase{"NoFrameNoChange", {LookUnchanged(), LookUnchanged()}},
        ScriptCase{"AFrameThatTellsNothingMayHaveChangedIt", {FrameUntold(), LookDrawnAnywhere(), LookUnchanged()}},
        ScriptCase{"DrawnInside",
                   {FrameDrawing({{150, 120, 160, 130}}), LookDrawnIn({150, 120, 160, 130}), LookUnchanged()}},
        ScriptCase{"DrawnOverTheWholeMonitor", {FrameDrawing({{0, 0, 1920, 1080}}), LookDrawnIn(Zone)}},
        ScriptCase{"DrawnAcrossAnEdgeCountsWithinTheZone",
                   {FrameDrawing({{50, 150, 120, 400}}), LookDrawnIn({100, 150, 120, 200})}},
        ScriptCase{"DrawnElsewhere",
                   {FrameDrawing({{0, 0, 100, 1080}, {300, 0, 1920, 1080}}), LookUnchanged()}},
        ScriptCase{"DrawnAboveAndBelow",
                   {FrameDrawing({{100, 0, 300, 100}, {100, 200, 300, 300}}), LookUnchanged()}},
        ScriptCase{"OneOfSeveralRectanglesMeetsIt",
                   {FrameDrawing({{0, 0, 10, 10}, {299, 199, 400, 400}, {500, 500, 510, 510}}),
                    LookDrawnIn({299, 199, 300, 200})}},
        ScriptCase{"TheLastPixelOfEachEdge",
                   {FrameDrawing({{100, 100, 101, 101}}), LookDrawnIn({100, 100, 101, 101}),
                    FrameDrawing({{299, 199, 300, 200}}), LookDrawnIn({299, 199, 300, 200})}},
        ScriptCase{"EmptyRectanglesInsideDrawNothing",
                   {FrameDrawing({{150, 150, 150, 160}, {150, 150, 160, 150}, {160, 160, 150, 150}}),
                    LookUnchanged()}},
        ScriptCase{"AFrameTellingNoRectangleDrewNothing", {FrameDrawing({}), LookUnchanged()}},
        // One rectangle holds all that was drawn, each cut down to the zone first: what
        // the frame drew beside the zone does not widen it.
        ScriptCase{"SeveralRectanglesOfAFrameMakeOne",
                   {FrameDrawing({{120, 110, 130, 120}, {250, 150, 260, 190}, {0, 0, 1920, 50}}),
                    LookDrawnIn({120, 110, 260, 190})}},
        ScriptCase{"FramesBetweenTwoLooksAddUp",
                   {FrameDrawing({{150, 120, 160, 130}}), FrameDrawing({{0, 0, 10, 10}}),
                    FrameDrawing({{280, 180, 400, 400}}), LookDrawnIn({150, 120, 300, 200}), LookUnchanged()}},
        ScriptCase{"EachLookStartsAfresh",
                   {FrameDrawing({{120, 110, 130, 120}}), LookDrawnIn({120, 110, 130, 120}),
                    FrameDrawing({{250, 150, 260, 190}}), LookDrawnIn({250, 150, 260, 190})}},
        ScriptCase{"AFrameThatTellsNothingOutweighsTheRest",
                   {FrameDrawing({{150, 120, 160, 130}}), FrameUntold(), FrameDrawing({{250, 150, 260, 190}}),
                    LookDrawnAnywhere(), FrameUntold(), FrameDrawing({{150, 120, 160, 130}}), LookDrawnAnywhere()}},
        // A frame the program cannot read (empty, damaged) tells what was drawn all the
        // same: the next frame read shows it, whatever that one says it drew.
        ScriptCase{"DrawnInAFrameNotRead",
                   {UnreadFrameDrawing({{150, 120, 160, 130}}), LookUnchanged(), FrameDrawing({{0, 0, 10, 10}}),
                    LookDrawnIn({150, 120, 160, 130}), LookUnchanged()}},
        ScriptCase{"DrawnInFramesReadAndNot",
                   {FrameDrawing({{120, 110, 130, 120}}), UnreadFrameDrawing({{250, 150, 260, 190}}),
                    LookDrawnIn({120, 110, 130, 120}), FrameDrawing({{200, 120, 210, 130}}),
                    LookDrawnIn({200, 120, 260, 190})}},
        ScriptCase{"AFrameNotReadThatTellsNothing",
                   {UnreadFrameUntold(), LookUnchanged(), FrameDrawing({}), LookDrawnAnywhere()}},
        ScriptCase{"NotReadAndDrawnElsewhere",
                   {UnreadFrameDrawing({{0, 0, 10, 10}}), FrameDrawing({}), LookUnchanged()}},
        ScriptCase{"ChangesAfterALookCountForTheNext",
                   {FrameDrawing({{150, 120, 160, 130}}), LookDrawnIn({150, 120, 160, 130}),
                    FrameDrawing({{0, 0, 10, 10}}), LookUnchanged(), FrameUntold(), LookDrawnAnywhere()}},
        // The damage of the first frame, and of a frame laid out otherwise than the one
        // before, is not from a frame the program read: anything may have been drawn.
        ScriptCase{"TheFirstFrameMayHaveDrawnAnywhere",
                   {FrameDrawing({{0, 0, 10, 10}}), LookDrawnAnywhere(), FrameDrawing({{0, 0, 10, 10}}),
                    LookUnchanged()},
                   false},
        ScriptCase{"TheFirstFrameNotReadToo",
                   {UnreadFrameDrawing({{0, 0, 10, 10}}), LookUnchanged(), FrameDrawing({{0, 0, 10, 10}}),
                    LookDrawnAnywhere()},
                   false},
        ScriptCase{"AFrameOfAnotherSize",
                   {FrameLaidOut({TSize{1280, 720}, MonitorTransform::Normal}, {{0, 0, 10, 10}}), LookDrawnAnywhere(),
                    FrameLaidOut({TSize{1280, 720}, MonitorTransform::Normal}, {{150, 120, 160, 130}}),
                    LookDrawnIn({150, 120, 160, 130}), FrameDrawing({{0, 0, 10, 10}}), LookDrawnAnywhere()}},
        // Turned a half, the buffer's bottom right corner shows at the top left.
        ScriptCase{"AFrameTurnedOtherwise",
                   {FrameLaidOut({TSize{1920, 1080}, MonitorTransform::Turned180}, {{0, 0, 10, 10}}),
                    LookDrawnAnywhere(),
                    FrameLaidOut({TSize{1920, 1080}, MonitorTransform::Turned180}, {{1700, 900, 1750, 950}}),
                    LookDrawnIn({170, 130, 220, 180})}},
        ScriptCase{"AnotherSizeInAFrameNotRead",
                   {FrameLaidOut({TSize{1280, 720}, MonitorTransform::Normal}, {{0, 0, 10, 10}}, false),
                    FrameDrawing({{0, 0, 10, 10}}), LookDrawnAnywhere()}}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// A frame's damage in its buffer's pixels, on monitors turned or mirrored and scaled:
// it must land in the zone where the monitor shows those pixels. The zone and the
// damage are both in pixels, never in the logical pixels a scaled monitor lays its
// windows out in.
struct ShownCase {
    const char* name;
    FrameLayout layout;
    TRect zone;  // in the monitor's pixels as shown
    std::vector<TRect> drawn;
    TRect where;
};

std::ostream& operator<<(std::ostream& out, const ShownCase& c) { return out << c.name; }

class FrameDamageShown : public testing::TestWithParam<ShownCase> {};

TEST_P(FrameDamageShown, LandsWhereTheMonitorShowsIt) {
    const ShownCase& c = GetParam();
    const AreaDamage damage = ui::FrameDamage(c.zone, c.layout, std::span<const TRect>(c.drawn));
    EXPECT_EQ(Text(damage), Text(AreaDamage{true, c.where}));
}

// Each buffer's top left corner, {0, 0, 400, 200}, shows at the corner the transform
// takes it to, which each zone covers in part; laid flat, it would miss the zone.
constexpr TSize Landscape{1920, 1080};
INSTANTIATE_TEST_SUITE_P(
    Transforms, FrameDamageShown,
    testing::Values(
        ShownCase{"Normal", {Landscape, MonitorTransform::Normal}, {300, 100, 900, 700}, {{0, 0, 400, 200}},
                  {300, 100, 400, 200}},
        ShownCase{"Turned90",
                  {Landscape, MonitorTransform::Turned90},
                  {500, 300, 1000, 900},
                  {{0, 0, 400, 200}, {600, 500, 700, 600}},
                  {500, 300, 1000, 700}},
        ShownCase{"Turned180", {Landscape, MonitorTransform::Turned180}, {1000, 500, 1600, 1000}, {{0, 0, 400, 200}},
                  {1520, 880, 1600, 1000}},
        ShownCase{"Turned270", {Landscape, MonitorTransform::Turned270}, {100, 1000, 700, 1600}, {{0, 0, 400, 200}},
                  {100, 1520, 200, 1600}},
        ShownCase{"Flipped", {Landscape, MonitorTransform::Flipped}, {1000, 100, 1600, 700}, {{0, 0, 400, 200}},
                  {1520, 100, 1600, 200}},
        ShownCase{"Flipped90", {Landscape, MonitorTransform::Flipped90}, {100, 300, 700, 900}, {{0, 0, 400, 200}},
                  {100, 300, 200, 400}},
        ShownCase{"Flipped180", {Landscape, MonitorTransform::Flipped180}, {300, 500, 900, 1000}, {{0, 0, 400, 200}},
                  {300, 880, 400, 1000}},
        ShownCase{"Flipped270", {Landscape, MonitorTransform::Flipped270}, {500, 1000, 1000, 1600},
                  {{0, 0, 400, 200}}, {880, 1520, 1000, 1600}},
        // 3840 × 2160 at scale 2: the buffer's corner shows at the top right, 2160 wide.
        ShownCase{"Turned90AtScale2", {TSize{3840, 2160}, MonitorTransform::Turned90}, {1000, 600, 2000, 1800},
                  {{0, 0, 800, 400}}, {1760, 600, 2000, 800}},
        // 2880 × 1620 at scale 1.5: the buffer's bottom right corner, past which the
        // compositor says it drew too, shows at the top left.
        ShownCase{"Flipped270AtScale1_5", {TSize{2880, 1620}, MonitorTransform::Flipped270}, {100, 200, 700, 1200},
                  {{2400, 1400, 3000, 1700}}, {100, 200, 220, 480}}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

}  // namespace
