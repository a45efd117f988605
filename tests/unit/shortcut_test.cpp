// The snapshot shortcut of the main window, on the in-memory layer.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_form.h"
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
    ui::null::PressShortcut(form.SnapshotShortcut);
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture1.png"));
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture2.png"));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°2");
}

TEST_F(SnapshotShortcut, WithNoZoneItShowsTheRefusal) {
    TForm1& form = ShowMainWindow();
    form.Capture.CaptureRect = {};
    ui::null::PressShortcut(form.SnapshotShortcut);
    EXPECT_EQ(ui::null::TheScript().messages,
              std::vector<std::wstring>{L"Veuillez d\u2019abord définir la zone et le dossier."});
}

TEST_F(SnapshotShortcut, TakenByAnotherProgramLeavesTheButtonWorkingAndSaysSo) {
    ui::null::TheScript().shortcutsTaken = true;
    TForm1& form = ShowMainWindow();
    EXPECT_FALSE(form.SnapshotShortcut.Registered());
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci Ctrl+Alt+Maj+C indisponible : un autre programme l\u2019utilise");
    ui::null::PressShortcut(form.SnapshotShortcut);  // goes to the other program
    EXPECT_FALSE(fs::exists(scratch.Path() / "Capture1.png"));
    ui::null::Click(form.Button3);
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture1.png"));
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

// Where no program may hold keys (Wayland), another start with --snapshot presses the
// shortcut, and the tooltip says how to bind it, or that another Orbalise receives it.
TEST_F(SnapshotShortcut, WithoutHeldKeysTheTooltipNamesTheCommand) {
    ui::null::TheScript().shortcutKeysHeld = false;
    TForm1& form = ShowMainWindow();
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci : associez la commande \u00AB orbalise --snapshot \u00BB à des touches "
                                   L"dans la configuration du bureau");
    ui::null::PressShortcut(form.SnapshotShortcut);
    EXPECT_TRUE(fs::exists(scratch.Path() / "Capture1.png"));
}

TEST_F(SnapshotShortcut, WithoutHeldKeysACommandReceivedElsewhereIsSaid) {
    ui::null::TheScript().shortcutKeysHeld = false;
    ui::null::TheScript().shortcutsTaken = true;
    TForm1& form = ShowMainWindow();
    EXPECT_EQ(form.Button3.Hint(), L"Raccourci indisponible : la commande \u00AB orbalise --snapshot \u00BB "
                                   L"s\u2019adresse à un autre Orbalise déjà lancé");
}

}  // namespace
