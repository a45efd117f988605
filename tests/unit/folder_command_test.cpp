// The folder command of the main window, run against the in-memory layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/main_form.h"
#include "scratch_folder.h"
#include "ui/application.h"
#include "ui/null/null_platform.h"
#include "ui/staging_names.h"
#include "ui/utf8.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh null platform, a scratch folder holding the subfolders a and b, and a
// main form.
class FolderCommand : public testing::Test {
protected:
    void SetUp() override {
        ui::null::Reset();
        fs::create_directories(folder / "a");
        fs::create_directories(folder / "b");
    }

    std::wstring Path(const char* name) const { return (folder / name).wstring(); }
    // Queues the folder chooser's answer in the null platform's script, where std::nullopt stands
    // for a cancel, then clicks Button1 to run the folder command.
    void Choose(std::optional<std::wstring> answer) {
        ui::null::TheScript().folderChoices.push_back(std::move(answer));
        ui::null::Click(form.Button1);
    }

    // Members are built in declaration order. `folder` binds to `scratch` only after `scratch`
    // exists, the form is created by `app`, and `state` refers to that form's capture state, so
    // this order must be kept.
    testsupport::ScratchFolder scratch;
    const fs::path& folder = scratch.Path();
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
    CaptureState& state = form.Capture;
};

// A confirmed choice sets both CaptureFolder and Dir, shows the folder in Label2 and resets
// CaptureCount to 0.
TEST_F(FolderCommand, ConfirmedChoiceSetsFolderLabelAndRestartsNumbering) {
    state.CaptureCount = 5;
    state.CaptureRect = {1, 2, 3, 4};
    form.Label5.SetCaption(L"Cliché n°5");
    Choose(Path("a"));
    EXPECT_EQ(state.CaptureFolder, Path("a"));
    EXPECT_EQ(state.Dir, Path("a"));
    EXPECT_EQ(form.Label2.Caption(), L"Dossier : " + Path("a"));
    EXPECT_EQ(state.CaptureCount, 0);
    // The zone and the last number shown are not the folder command's business.
    EXPECT_EQ(state.CaptureRect, (ui::TRect{1, 2, 3, 4}));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°5");
}

// After a cancel, the chooser's recorded starts are "" for the first call, with no folder
// remembered yet, then a for the second.
TEST_F(FolderCommand, CancelChangesNothing) {
    Choose(Path("a"));
    state.CaptureCount = 3;
    Choose(std::nullopt);
    EXPECT_EQ(state.CaptureFolder, Path("a"));
    EXPECT_EQ(form.Label2.Caption(), L"Dossier : " + Path("a"));
    EXPECT_EQ(state.CaptureCount, 3);
    // The chooser started at the remembered folder.
    EXPECT_EQ(ui::null::TheScript().folderChooserStarts, (std::vector<std::wstring>{L"", Path("a")}));
}

// Numbering restarts even when the chosen folder equals the current one.
TEST_F(FolderCommand, ChoosingTheSameFolderAgainRestartsNumbering) {
    Choose(Path("a"));
    state.CaptureCount = 7;
    Choose(Path("a"));
    EXPECT_EQ(state.CaptureCount, 0);
}

// Once b is deleted, the next chooser starts at "" and Dir is cleared, while CaptureFolder still
// names b.
TEST_F(FolderCommand, DeletedRememberedFolderIsForgottenEvenWhenCancelled) {
    Choose(Path("b"));
    fs::remove(folder / "b");
    Choose(std::nullopt);
    EXPECT_EQ(ui::null::TheScript().folderChooserStarts.back(), L"");
    EXPECT_EQ(state.Dir, L"");
    EXPECT_EQ(state.CaptureFolder, Path("b"));  // still the deleted folder
    Choose(std::nullopt);
    EXPECT_EQ(ui::null::TheScript().folderChooserStarts.back(), L"");
}

// A file that a snapshot was being written into when its writer ended (killed, a power
// cut) goes once its folder is chosen again; nothing else does.
TEST_F(FolderCommand, ChoosingAFolderRemovesWhatEndedWritersLeftAndNothingElse) {
    // `running` is another live process: id 99, started at 5000.
    const ui::ProcessIdentity self = ui::null::TheScript().ownProcess;
    ui::ProcessIdentity running = self;
    running.Process = 99;
    running.Started = 5000;
    ui::null::TheScript().otherProcesses = {running};
    // `ended` reuses id 99 with an earlier start, so it is not the process now running under that
    // id.
    ui::ProcessIdentity ended = running;  // its id given again to another process since
    ended.Started = 4000;
    ui::ProcessIdentity beforeRestart = running;
    // `beforeRestart`, `elsewhere` and `startUnknown` each differ from a live writer in one field:
    // boot, computer, or a start time of 0.
    beforeRestart.Boot ^= 1;
    ui::ProcessIdentity elsewhere = ended;
    elsewhere.Computer ^= 1;
    ui::ProcessIdentity startUnknown = ended;
    startUnknown.Started = 0;
    const auto staged = [](const ui::ProcessIdentity& writer, std::uint32_t unique) {
        return ui::Utf8FromWide(ui::StagedFileName(writer, unique));
    };
    // Only the files of `ended` and `beforeRestart` are expected to go.
    const std::vector<std::string> leftBehind{staged(ended, 1), staged(beforeRestart, 2)};
    std::vector<std::string> kept{staged(self, 3),      staged(running, 4),     staged(elsewhere, 5),
                                  staged(startUnknown, 6), "orb0123ABCD.tmp", "Capture1.png"};
    // A staged name written in lower case must not be taken for a staged file, so it stays.
    std::string lookalike = staged(ended, 7);
    for (char& c : lookalike) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    kept.push_back(lookalike);
    for (const std::string& name : leftBehind) std::ofstream(folder / "a" / name) << "moitié";
    for (const std::string& name : kept) std::ofstream(folder / "a" / name) << "moitié";

    // Cancelling leaves all files in place; removal happens only on a confirmed choice of the
    // folder.
    Choose(std::nullopt);  // a choice cancelled touches nothing
    EXPECT_EQ(testsupport::NamesIn(folder / "a").size(), leftBehind.size() + kept.size());
    Choose(Path("a"));
    // `kept` is sorted so the comparison does not depend on the order the names were created in.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(testsupport::NamesIn(folder / "a"), kept);
}

// Checks the form's design values just after creation: caption, client size, fonts, bounds, check
// states and the hint of CheckBox2.
TEST(MainWindow, StartsAsDesigned) {
    ui::null::Reset();
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
    EXPECT_EQ(form.Properties().Caption, L"Orbalise");
    EXPECT_EQ(form.Properties().ClientWidth, 447);
    EXPECT_EQ(form.Properties().ClientHeight, 350);
    EXPECT_TRUE(form.CheckBox1.Checked());
    EXPECT_EQ(form.Label1.GetFont().Size, 27);
    EXPECT_EQ(form.Button1.GetFont(), (ui::Font{L"Tahoma", 11, ui::clWindowText}));
    EXPECT_EQ(form.Button3.DesignBounds(), (ui::Bounds{308, 203, 99, 57}));
    EXPECT_FALSE(form.CheckBox2.Checked());
    EXPECT_EQ(form.CheckBox2.Caption(), L"Cliché automatique");
    EXPECT_EQ(form.CheckBox2.DesignBounds(), (ui::Bounds{248, 288, 120, 17}));
    EXPECT_EQ(form.CheckBox2.Hint(),
              L"Prend un cliché chaque fois que la zone change puis reste stable ; jamais deux fois la même image.");
}

}  // namespace
