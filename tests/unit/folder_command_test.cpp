// The folder command of the main window, run against the in-memory layer.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_form.h"
#include "scratch_folder.h"
#include "ui/application.h"
#include "ui/null/null_platform.h"

namespace {

namespace fs = std::filesystem;

class FolderCommand : public testing::Test {
protected:
    void SetUp() override {
        ui::null::Reset();
        fs::create_directories(folder / "a");
        fs::create_directories(folder / "b");
    }

    std::wstring Path(const char* name) const { return (folder / name).wstring(); }
    void Choose(std::optional<std::wstring> answer) {
        ui::null::TheScript().folderChoices.push_back(std::move(answer));
        ui::null::Click(form.Button1);
    }

    testsupport::ScratchFolder scratch;
    const fs::path& folder = scratch.Path();
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
    CaptureState& state = form.Capture;
};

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

TEST_F(FolderCommand, ChoosingTheSameFolderAgainRestartsNumbering) {
    Choose(Path("a"));
    state.CaptureCount = 7;
    Choose(Path("a"));
    EXPECT_EQ(state.CaptureCount, 0);
}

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
