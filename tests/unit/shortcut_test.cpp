// The snapshot shortcut of the main window, on the in-memory layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "app/main_form.h"
#include "modal_loop_cases.h"
#include "scratch_folder.h"
#include "ui/application.h"
#include "ui/null/null_platform.h"

namespace {

namespace fs = std::filesystem;

class SnapshotShortcut : public testing::Test {
protected:
    void SetUp() override { ui::null::Reset(); }
    TForm1& ShowMainWindow() {
        TForm1& form = app.CreateForm<TForm1>();
        form.Capture.CaptureFolder = scratch.Path().wstring();
        form.Capture.CaptureRect = {0, 0, 3, 2};
        form.CheckBox1.SetChecked(false);
        form.Show();
        return form;
    }
    testsupport::ScratchFolder scratch;
    ui::Application app;
};

TEST_F(SnapshotShortcut, TakesTheNextSnapshotLikeTheButton) {
    TForm1& form = ShowMainWindow();
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci : Ctrl+Alt+Maj+C");
    ui::null::PressShortcut(form.SnapshotShortcut);
    ui::null::RunUntilIdle();
    ui::null::PressShortcut(form.SnapshotShortcut);
    ui::null::RunUntilIdle();
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture1.png"));
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture2.png"));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°2");
}

TEST_F(SnapshotShortcut, WithNoZoneItShowsTheRefusal) {
    TForm1& form = ShowMainWindow();
    form.Capture.CaptureRect = {};
    ui::null::PressShortcut(form.SnapshotShortcut);
    ui::null::RunUntilIdle();
    EXPECT_EQ(ui::null::TheScript().messages,
              std::vector<std::wstring>{L"Veuillez d\u2019abord définir la zone et le dossier."});
}

TEST_F(SnapshotShortcut, TakenByAnotherProgramLeavesTheButtonWorkingAndSaysSo) {
    ui::null::TheScript().shortcutsTaken = true;
    TForm1& form = ShowMainWindow();
    EXPECT_FALSE(form.SnapshotShortcut.Registered());
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci Ctrl+Alt+Maj+C indisponible : un autre programme l\u2019utilise");
    ui::null::PressShortcut(form.SnapshotShortcut);  // goes to the other program
    ui::null::RunUntilIdle();
    EXPECT_FALSE(fs::exists(scratch.Path() / "Capture1.png"));
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture1.png"));
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

TEST_F(SnapshotShortcut, RunsFromTheMessageLoopNotInsideThePlatformsReport) {
    TForm1& form = ShowMainWindow();
    ui::null::PressShortcut(form.SnapshotShortcut);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°");
    ui::null::RunUntilIdle();
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°1");
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture1.png"));
}

using testsupport::ModalCase;

const ModalCase ModalCases[] = {
    {"Overlay",
     [](TForm1& form, const std::function<void()>& inside) {
         ui::null::TheScript().whileModal = [inside](ui::Form& overlay) {
             inside();
             overlay.Close();
         };
         ui::null::Click(form.Button2);
     }},
    {"FolderChooser", testsupport::OpenFolderChooser},
    {"MessageBox",
     [](TForm1& form, const std::function<void()>& inside) {
         const ui::TRect zone = form.Capture.CaptureRect;
         form.Capture.CaptureRect = {};
         ui::null::TheScript().whileDialog = [&form, zone, inside] {
             form.Capture.CaptureRect = zone;  // a press would now be taken
             inside();
         };
         ui::null::Click(form.Button3);  // the refusal
     }},
    {"ErrorBox", testsupport::OpenErrorBox},
};

class ShortcutDuringAModalLoop : public SnapshotShortcut,
                                 public testing::WithParamInterface<std::tuple<ModalCase, bool>> {};

// Its command would run in the middle of another: a picture of the overlay or of the
// chooser, a box inside a box.
TEST_P(ShortcutDuringAModalLoop, DoesNothing) {
    const auto& [modal, pressedJustBefore] = GetParam();
    TForm1& form = ShowMainWindow();
    if (pressedJustBefore) ui::null::PressShortcut(form.SnapshotShortcut);  // waits for the loop
    modal.open(form, [&form] {
        ui::null::PressShortcut(form.SnapshotShortcut);
        ui::null::RunPostedActions();
    });
    ui::null::TheScript().whileDialog = nullptr;
    ui::null::RunUntilIdle();
    const std::size_t boxes = ui::null::TheScript().messages.size() + ui::null::TheScript().errorBoxes.size();
    EXPECT_EQ(boxes, std::string(modal.name).ends_with("Box") ? 1u : 0u);
    EXPECT_FALSE(fs::exists(scratch.Path() / "Capture1.png"));
    EXPECT_FALSE(fs::exists(scratch.Path() / "Capture2.png"));
    // Once the loop is over, the shortcut works again.
    form.Capture.CaptureRect = {0, 0, 3, 2};
    ui::null::PressShortcut(form.SnapshotShortcut);
    ui::null::RunUntilIdle();
    EXPECT_EQ(boxes, ui::null::TheScript().messages.size() + ui::null::TheScript().errorBoxes.size());
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°" + std::to_wstring(form.Capture.CaptureCount));
    EXPECT_TRUE(fs::exists(scratch.Path() / ("Capture" + std::to_string(form.Capture.CaptureCount) + ".png")));
}

INSTANTIATE_TEST_SUITE_P(
    Loops, ShortcutDuringAModalLoop, testing::Combine(testing::ValuesIn(ModalCases), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<ModalCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_PressedJustBefore" : "");
    });

// Where no program may hold keys (Wayland), another start with --snapshot presses the
// shortcut, and the tooltip says how to bind it, or that another Orbalise receives it.
TEST_F(SnapshotShortcut, WithoutHeldKeysTheTooltipNamesTheCommand) {
    ui::null::TheScript().shortcutKeysHeld = false;
    TForm1& form = ShowMainWindow();
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci : associez la commande \u00AB orbalise --snapshot \u00BB à des touches "
                                   L"dans la configuration du bureau");
    ui::null::PressShortcut(form.SnapshotShortcut);
    ui::null::RunUntilIdle();
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture1.png"));
}

TEST_F(SnapshotShortcut, WithoutHeldKeysACommandReceivedElsewhereIsSaid) {
    ui::null::TheScript().shortcutKeysHeld = false;
    ui::null::TheScript().shortcutsTaken = true;
    TForm1& form = ShowMainWindow();
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci indisponible : la commande \u00AB orbalise --snapshot \u00BB "
                                   L"s\u2019adresse à un autre Orbalise déjà lancé");
}

// The keys the desktop is asked for, in the notation desktops share: the modifiers in
// a fixed order, then the letter as its unshifted key names it.
TEST(DesktopKeysNotation, NamesModifiersThenTheUnshiftedKey) {
    const struct {
        ui::ShortcutKeys keys;
        const char* notation;
    } cases[] = {
        {{true, true, true, L'C'}, "CTRL+ALT+SHIFT+c"},
        {{true, false, false, L'A'}, "CTRL+a"},
        {{false, true, true, L'Z'}, "ALT+SHIFT+z"},
        {{false, false, true, L'q'}, "SHIFT+q"},
        {{false, false, false, L'M'}, "m"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::DesktopKeysNotation(c.keys), c.notation) << c.notation;
}

// Where a desktop binds keys on request (the GlobalShortcuts portal), the tooltip
// follows its answers, which come after the window is up; the command works
// throughout.
TEST_F(SnapshotShortcut, TheTooltipFollowsTheDesktopsAnswers) {
    ui::null::TheScript().shortcutKeysHeld = false;
    TForm1& form = ShowMainWindow();
    const std::wstring bindTheCommand =
        L"associez la commande \u00AB orbalise --snapshot \u00BB à des touches dans la configuration du bureau";
    const struct {
        ui::ShortcutWay way;
        std::wstring trigger;
        std::wstring hint;
    } answers[] = {
        {ui::ShortcutWay::DesktopAsked, L"", L"Raccourci Ctrl+Alt+Maj+C demandé au bureau, en attente de sa réponse"},
        // In the desktop's own words, which may name other keys than those asked for.
        {ui::ShortcutWay::DesktopKeys, L"Super+F9", L"Raccourci : Super+F9"},
        {ui::ShortcutWay::DesktopNoKeys, L"",
         L"Raccourci \u00AB Prendre un cliché \u00BB sans touches : choisissez-les dans la configuration du bureau"},
        {ui::ShortcutWay::DesktopKeys, L"Ctrl+Alt+Shift+C", L"Raccourci : Ctrl+Alt+Shift+C"},
        {ui::ShortcutWay::DesktopRefused, L"", L"Raccourci Ctrl+Alt+Maj+C refusé par le bureau : " + bindTheCommand},
    };
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci : " + bindTheCommand);
    int saved = 0;
    for (const auto& answer : answers) {
        ui::null::AnswerFromDesktop(form.SnapshotShortcut, answer.way, answer.trigger);
        EXPECT_EQ(form.SnapshotShortcut.Way(), answer.way);
        EXPECT_EQ(form.Button3.Hint(), answer.hint);
        ui::null::PressShortcut(form.SnapshotShortcut);
        ui::null::RunUntilIdle();
        EXPECT_EQ(form.Label5.Caption(), L"Cliché n°" + std::to_wstring(++saved));
    }
}

}  // namespace
