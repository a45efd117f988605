// The zone: rectangle arithmetic, the overlay's event handling and the zone command,
// run against the in-memory layer.
#include <gtest/gtest.h>

#include <functional>

#include "app/main_form.h"
#include "selection/normalize_rect.h"
#include "selection/select_form.h"
#include "ui/application.h"
#include "ui/null/null_platform.h"

namespace {

using ui::TPoint;
using ui::TRect;

struct NormalizeCase {
    TRect input;
    TRect normalised;
};

class NormalizeRectTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeRectTest, OrdersTheCorners) { EXPECT_EQ(NormalizeRect(GetParam().input), GetParam().normalised); }

INSTANTIATE_TEST_SUITE_P(
    Corners, NormalizeRectTest,
    testing::Values(NormalizeCase{{10, 20, 110, 220}, {10, 20, 110, 220}},  // down and right
                    NormalizeCase{{110, 220, 10, 20}, {10, 20, 110, 220}},  // up and left
                    NormalizeCase{{110, 20, 10, 220}, {10, 20, 110, 220}},  // down and left
                    NormalizeCase{{10, 220, 110, 20}, {10, 20, 110, 220}},  // up and right
                    NormalizeCase{{5, 5, 5, 5}, {5, 5, 5, 5}},              // a click
                    NormalizeCase{{7, 3, 7, 9}, {7, 3, 7, 9}},              // no width
                    NormalizeCase{{-100, 50, -300, -20}, {-300, -20, -100, 50}},
                    NormalizeCase{{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}));

// What the user does on the overlay, one step at a time.
struct Step {
    enum Kind { Down, Move, Up, CloseCommand } kind;
    int x = 0, y = 0;
};

struct OverlayCase {
    const char* name;
    std::vector<Step> steps;
    bool selectionDone;
    TPoint startPt, endPt;
    TRect result;
};

std::ostream& operator<<(std::ostream& out, const OverlayCase& c) { return out << c.name; }

void Perform(ui::Form& overlay, const std::vector<Step>& steps) {
    for (const Step& s : steps) switch (s.kind) {
            case Step::Down: ui::null::SendMouseDown(overlay, ui::MouseButton::Left, s.x, s.y); break;
            case Step::Move: ui::null::SendMouseMove(overlay, s.x, s.y); break;
            case Step::Up: ui::null::SendMouseUp(overlay, ui::MouseButton::Left, s.x, s.y); break;
            case Step::CloseCommand: ui::null::SendClose(overlay); break;
        }
}

class OverlayEvents : public testing::TestWithParam<OverlayCase> {
protected:
    void SetUp() override {
        ui::null::Reset();
        form.Capture.CaptureRect = {9, 9, 99, 99};
    }
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
};

TEST_P(OverlayEvents, EndInTheExpectedZone) {
    const OverlayCase& c = GetParam();
    TSelectForm* seen = nullptr;
    ui::null::TheScript().whileModal = [&](ui::Form& overlay) {
        seen = &static_cast<TSelectForm&>(overlay);
        Perform(overlay, c.steps);
        EXPECT_EQ(seen->SelectionDone, c.selectionDone);
        EXPECT_EQ(seen->StartPt, c.startPt);
        EXPECT_EQ(seen->EndPt, c.endPt);
        EXPECT_FALSE(seen->IsDragging && c.selectionDone);
    };
    ui::null::Click(form.Button2);
    ASSERT_NE(seen, nullptr) << "the overlay was not shown modally";
    EXPECT_EQ(form.Capture.CaptureRect, c.result);
    EXPECT_EQ(form.Label3.Caption(), L"Zone : (" + std::to_wstring(c.result.Left) + L"," + std::to_wstring(c.result.Top) +
                                         L")-(" + std::to_wstring(c.result.Right) + L"," +
                                         std::to_wstring(c.result.Bottom) + L")");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, OverlayEvents,
    testing::Values(
        OverlayCase{"DragDownRight", {{Step::Down, 100, 50}, {Step::Move, 200, 90}, {Step::Up, 300, 120}}, true, {100, 50}, {300, 120}, {100, 50, 300, 120}},
        OverlayCase{"DragUpLeft", {{Step::Down, 300, 120}, {Step::Move, 200, 90}, {Step::Up, 100, 50}}, true, {300, 120}, {100, 50}, {100, 50, 300, 120}},
        OverlayCase{"DragDownLeft", {{Step::Down, 300, 50}, {Step::Up, 100, 120}}, true, {300, 50}, {100, 120}, {100, 50, 300, 120}},
        OverlayCase{"DragUpRight", {{Step::Down, 100, 120}, {Step::Up, 300, 50}}, true, {100, 120}, {300, 50}, {100, 50, 300, 120}},
        OverlayCase{"ClickWithoutMoving", {{Step::Down, 40, 60}, {Step::Up, 40, 60}}, true, {40, 60}, {40, 60}, {40, 60, 40, 60}},
        // The release point decides, not the last move.
        OverlayCase{"ReleaseElsewhereThanLastMove", {{Step::Down, 10, 10}, {Step::Move, 500, 500}, {Step::Up, 20, 30}}, true, {10, 10}, {20, 30}, {10, 10, 20, 30}},
        // The button went down elsewhere: the zone runs from the overlay's corner.
        OverlayCase{"ReleaseWithoutPress", {{Step::Move, 70, 80}, {Step::Up, 70, 80}}, true, {0, 0}, {70, 80}, {0, 0, 70, 80}},
        OverlayCase{"CloseCommandWithoutRelease", {{Step::Down, 10, 10}, {Step::Move, 60, 60}, {Step::CloseCommand}}, false, {10, 10}, {0, 0}, {0, 0, 0, 0}},
        OverlayCase{"NothingThenClose", {{Step::CloseCommand}}, false, {0, 0}, {0, 0}, {0, 0, 0, 0}},
        // Captured mouse beyond the monitor's edges: brought back onto the monitor (1920 × 1080).
        OverlayCase{"DraggedPastTheEdges", {{Step::Down, -50, 500}, {Step::Up, 2500, 1200}}, true, {-50, 500}, {2500, 1200}, {0, 500, 1920, 1080}},
        OverlayCase{"DraggedPastTheTopLeft", {{Step::Down, 300, 200}, {Step::Up, -40, -30}}, true, {300, 200}, {-40, -30}, {0, 0, 300, 200}},
        OverlayCase{"DraggedUpOffTheMonitor", {{Step::Down, 100, 200}, {Step::Up, 150, -5000}}, true, {100, 200}, {150, -5000}, {100, 0, 150, 200}}),
    [](const testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

TEST(Overlay, IsMadeAsADimmedTopMostCrosshairWindowOverTheMonitor) {
    ui::null::Reset();
    ui::Application app;
    app.CreateForm<TForm1>();
    const auto overlay = TSelectForm::CreateNew();
    const ui::FormProperties& p = overlay->Properties();
    EXPECT_EQ(p.Border, ui::BorderStyle::None);
    EXPECT_EQ(p.State, ui::WindowState::Maximized);
    EXPECT_EQ(p.BackgroundColor, ui::clBlack);
    EXPECT_TRUE(p.AlphaBlend);
    EXPECT_EQ(p.AlphaBlendValue, 100);
    EXPECT_EQ(p.FormCursor, ui::Cursor::Cross);
    EXPECT_EQ(p.Style, ui::FormStyle::StayOnTop);
    EXPECT_FALSE(overlay->SelectionDone);
    EXPECT_FALSE(overlay->IsDragging);
}

TEST(Overlay, PaintsTheRubberBandOnlyWhileDragging) {
    ui::null::Reset();
    ui::Application app;
    app.CreateForm<TForm1>();
    const auto overlay = TSelectForm::CreateNew();
    overlay->Show();
    ui::null::SendPaint(*overlay);
    const std::string background = "FillRect(0,0,1920,1080) 0,0,0";
    EXPECT_EQ(ui::null::TheScript().drawing, std::vector<std::string>{background});

    ui::null::TheScript().drawing.clear();
    ui::null::SendMouseDown(*overlay, ui::MouseButton::Right, 300, 200);
    ui::null::SendMouseMove(*overlay, 100, 250);
    ui::null::SendPaint(*overlay);
    EXPECT_EQ(ui::null::TheScript().drawing,
              (std::vector<std::string>{background, "Rectangle(100,200,300,250) pen=255,0,0/2 brush=clear"}));
}

TEST(ZoneCommand, AZoneOnAnotherMonitorIsInVirtualScreenCoordinates) {
    ui::null::Reset();
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
    ui::null::TheScript().clientScreenRect = {-1280, -200, 0, 824};  // a monitor left of the primary one
    ui::null::TheScript().whileModal = [](ui::Form& overlay) {
        ui::null::SendMouseDown(overlay, ui::MouseButton::Left, 1000, 700);
        ui::null::SendMouseUp(overlay, ui::MouseButton::Left, 10, 20);
    };
    ui::null::Click(form.Button2);
    EXPECT_EQ(form.Capture.CaptureRect, (TRect{-1270, -180, -280, 500}));
    EXPECT_EQ(form.Label3.Caption(), L"Zone : (-1270,-180)-(-280,500)");
}

}  // namespace
