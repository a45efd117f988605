// The folder command of the main window, run against the in-memory layer.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/capture_state.h"
#include "app/main_form.h"
#include "ui/application.h"
#include "ui/null/null_backend.h"

namespace {

namespace fs = std::filesystem;

class FolderCommand : public testing::Test {
protected:
    void SetUp() override {
        ui::null::Reset();
        CaptureFolder.clear();
        Dir.clear();
        CaptureRect = {};
        CaptureCount = 0;
        folder = fs::temp_directory_path() / ("orbalise-folder-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder / "a");
        fs::create_directories(folder / "b");
    }
    void TearDown() override { fs::remove_all(folder); }

    std::wstring Path(const char* name) const { return (folder / name).wstring(); }
    void Choose(std::optional<std::wstring> answer) {
        ui::null::TheScript().folderChoices.push_back(std::move(answer));
        ui::null::Click(form.Button1);
    }

    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
    fs::path folder;
};

TEST_F(FolderCommand, ConfirmedChoiceSetsFolderLabelAndRestartsNumbering) {
    CaptureCount = 5;
    CaptureRect = {1, 2, 3, 4};
    form.Label5.SetCaption(L"Cliché n°5");
    Choose(Path("a"));
    EXPECT_EQ(CaptureFolder, Path("a"));
    EXPECT_EQ(Dir, Path("a"));
    EXPECT_EQ(form.Label2.Caption(), L"Dossier : " + Path("a"));
    EXPECT_EQ(CaptureCount, 0);
    // The zone and the last number shown are not the folder command's business.
    EXPECT_EQ(CaptureRect, (ui::TRect{1, 2, 3, 4}));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°5");
}

TEST_F(FolderCommand, CancelChangesNothing) {
    Choose(Path("a"));
    CaptureCount = 3;
    Choose(std::nullopt);
    EXPECT_EQ(CaptureFolder, Path("a"));
    EXPECT_EQ(form.Label2.Caption(), L"Dossier : " + Path("a"));
    EXPECT_EQ(CaptureCount, 3);
    // The chooser started at the remembered folder.
    EXPECT_EQ(ui::null::TheScript().folderChooserStarts, (std::vector<std::wstring>{L"", Path("a")}));
}

TEST_F(FolderCommand, ChoosingTheSameFolderAgainRestartsNumbering) {
    Choose(Path("a"));
    CaptureCount = 7;
    Choose(Path("a"));
    EXPECT_EQ(CaptureCount, 0);
}

TEST_F(FolderCommand, DeletedRememberedFolderIsForgottenEvenWhenCancelled) {
    Choose(Path("b"));
    fs::remove(folder / "b");
    Choose(std::nullopt);
    EXPECT_EQ(ui::null::TheScript().folderChooserStarts.back(), L"");
    EXPECT_EQ(Dir, L"");
    EXPECT_EQ(CaptureFolder, Path("b"));  // still the deleted folder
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
    EXPECT_EQ(form.Label1.GetFont().Height, -27);
    EXPECT_EQ(form.Button1.GetFont(), (ui::Font{L"Tahoma", -11, ui::clWindowText}));
    EXPECT_EQ(form.Button3.DesignBounds(), (ui::Bounds{308, 203, 99, 57}));
}

}  // namespace
