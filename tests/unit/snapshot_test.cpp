// The snapshot command, file naming and path joining, run natively against the
// in-memory layer and a real temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "app/main_form.h"
#include "gate.h"
#include "png_test_support.h"
#include "scratch_folder.h"
#include "snapshot/capture_naming.h"
#include "ui/application.h"
#include "ui/exception.h"
#include "ui/files.h"
#include "ui/null/null_platform.h"

namespace {

namespace fs = std::filesystem;

TEST(CaptureFileName, IsTheNumberInDecimalWithoutLeadingZeros) {
    EXPECT_EQ(CaptureFileName(1), L"Capture1.png");
    EXPECT_EQ(CaptureFileName(10), L"Capture10.png");
    EXPECT_EQ(CaptureFileName(2147483647), L"Capture2147483647.png");
}

// A fresh folder for each test, removed afterwards.
class TemporaryFolder : public testing::Test {
protected:
    // The folder as the program holds it: the path the folder chooser gives.
    std::wstring Folder() const { return folder.wstring(); }
    void Touch(const std::string& name, const std::string& content = "pris") {
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    testsupport::ScratchFolder scratch;
    const fs::path& folder = scratch.Path();
};

struct FreeNumberCase {
    std::vector<std::string> existing;
    std::int64_t first;
    std::int32_t next;
};

class NextFreeNumber : public TemporaryFolder, public testing::WithParamInterface<FreeNumberCase> {};

TEST_P(NextFreeNumber, GoesPastEveryTakenName) {
    for (const std::string& name : GetParam().existing) {
        if (name.back() == '/')
            fs::create_directory(folder / name.substr(0, name.size() - 1));
        else
            Touch(name);
    }
    EXPECT_EQ(NextFreeCaptureNumber(Folder(), GetParam().first), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NextFreeNumber,
    testing::Values(FreeNumberCase{{}, 1, 1}, FreeNumberCase{{"Capture1.png"}, 1, 2},
                    FreeNumberCase{{"Capture1.png", "Capture2.png", "Capture3.png"}, 1, 4},
                    FreeNumberCase{{"Capture2.png"}, 1, 1},                  // a gap is used
                    FreeNumberCase{{"Capture1.png", "Capture3.png"}, 1, 2},
                    FreeNumberCase{{"Capture1.png", "Capture2.png"}, 2, 3},  // counting goes on from the last
                    FreeNumberCase{{"Capture1.png/"}, 1, 2},                  // a folder takes the name too
                    FreeNumberCase{{"Capture01.png", "capture1.PNG.bak", "Capture1.jpg"}, 1, 1}));

TEST_F(TemporaryFolder, NoNumberLeftIsAnError) {
    Touch("Capture2147483647.png");
    EXPECT_THROW(NextFreeCaptureNumber(Folder(), 2147483647), ui::Exception);
    EXPECT_THROW(NextFreeCaptureNumber(Folder(), std::int64_t{2147483647} + 1), ui::Exception);
}

// The snapshot command with a known picture on the (scripted) screen.
class SnapshotCommand : public TemporaryFolder {
protected:
    void SetUp() override {
        TemporaryFolder::SetUp();
        ui::null::Reset();
        ui::null::TheScript().screen = [](int x, int y) {
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 3 + y), static_cast<std::uint8_t>(y * 7),
                                               static_cast<std::uint8_t>(x ^ (y * 5))};
        };
        state.CaptureFolder = Folder();
        state.Dir = state.CaptureFolder;
        state.CaptureRect = {10, 20, 42, 37};
    }
    using Picture = std::function<std::array<std::uint8_t, 3>(int x, int y)>;
    void ExpectSnapshotOfZone(const std::string& name, const ui::TRect& zone) {
        ExpectSnapshotOf(name, zone, ui::null::TheScript().screen);
    }
    void ExpectSnapshotOf(const std::string& name, const ui::TRect& zone, const Picture& picture) {
        const std::string bytes = Read(name);
        const pngtest::Decoded decoded = pngtest::DecodeWithLibpng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_EQ(decoded.width, static_cast<std::uint32_t>(zone.Right - zone.Left));
        ASSERT_EQ(decoded.height, static_cast<std::uint32_t>(zone.Bottom - zone.Top));
        for (std::uint32_t y = 0; y < decoded.height; ++y)
            for (std::uint32_t x = 0; x < decoded.width; ++x) {
                const auto rgb = picture(zone.Left + static_cast<int>(x), zone.Top + static_cast<int>(y));
                ASSERT_EQ(decoded.pixels[y * decoded.width + x], (pngtest::Rgb{rgb[0], rgb[1], rgb[2]})) << x << "," << y;
            }
    }
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
    CaptureState& state = form.Capture;
};

TEST_F(SnapshotCommand, WritesNumberedFilesOfTheZone) {
    for (int n = 1; n <= 3; ++n) ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png", "Capture3.png"}));
    ExpectSnapshotOfZone("Capture2.png", state.CaptureRect);
    EXPECT_EQ(state.CaptureCount, 3);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°3");
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

struct RefusalCase {
    const char* name;
    bool folderSet;
    ui::TRect zone;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class SnapshotRefusal : public SnapshotCommand, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SnapshotRefusal, SaysWhatIsMissingAndChangesNothing) {
    if (!GetParam().folderSet) state.CaptureFolder.clear();
    state.CaptureRect = GetParam().zone;
    state.CaptureCount = 4;
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(ui::null::TheScript().messages,
              std::vector<std::wstring>{L"Veuillez d\u2019abord définir la zone et le dossier."});
    EXPECT_EQ(state.CaptureCount, 4);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°");
    EXPECT_TRUE(Names().empty());
}

INSTANTIATE_TEST_SUITE_P(Missing, SnapshotRefusal,
                         testing::Values(RefusalCase{"NoFolder", false, {10, 10, 50, 50}},
                                         RefusalCase{"NoZone", true, {0, 0, 0, 0}},
                                         RefusalCase{"ClickedZone", true, {30, 40, 30, 40}},
                                         RefusalCase{"NoWidth", true, {30, 40, 30, 90}},
                                         RefusalCase{"NoHeight", true, {30, 40, 90, 40}},
                                         RefusalCase{"NeitherSet", false, {0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(SnapshotCommand, AnExistingFileIsNeverReplaced) {
    Touch("Capture1.png", "à garder");
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Read("Capture1.png"), "à garder");
    ExpectSnapshotOfZone("Capture2.png", state.CaptureRect);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°2");
}

TEST_F(SnapshotCommand, AFileAppearingDuringTheSnapshotIsNotReplacedEither) {
    // The name is free when the number is chosen, and taken by the time the file is
    // complete: the screen copy in between makes it appear.
    const auto screen = ui::null::TheScript().screen;
    ui::null::TheScript().screen = [&](int x, int y) {
        if (!fs::exists(folder / "Capture1.png")) Touch("Capture1.png", "arrivé entre-temps");
        return screen(x, y);
    };
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Read("Capture1.png"), "arrivé entre-temps");
    ExpectSnapshotOfZone("Capture2.png", state.CaptureRect);
    EXPECT_EQ(state.CaptureCount, 2);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°2");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png"}));  // no temporary file left
}

TEST_F(SnapshotCommand, AFailedScreenCopyWritesNothing) {
    ui::null::TheScript().screenCopyFails = true;
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
    EXPECT_EQ(ui::null::TheScript().errorBoxes[0], L"Impossible de copier la zone de l\u2019écran.");
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°1");  // the number is used up, as for any failure
    ui::null::TheScript().screenCopyFails = false;
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), std::vector<std::string>{"Capture2.png"});
}

TEST_F(SnapshotCommand, ARemovedFolderIsAnErrorNamingTheFile) {
    fs::remove_all(folder);
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
    const std::wstring expected = L"Impossible de créer le fichier \"" + (folder / "Capture1.png").wstring() + L"\". ";
    EXPECT_EQ(ui::null::TheScript().errorBoxes[0].substr(0, expected.size()), expected);
    EXPECT_EQ(state.CaptureCount, 1);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°1");
    fs::create_directories(folder);
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), std::vector<std::string>{"Capture2.png"});
}

TEST_F(SnapshotCommand, AFullDiskIsAnErrorAndLeavesNothing) {
    ui::null::TheScript().writesFail = true;
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
    const std::wstring expected = L"Impossible d\u2019écrire le fichier \"" + (folder / "Capture1.png").wstring() + L"\". ";
    EXPECT_EQ(ui::null::TheScript().errorBoxes[0].substr(0, expected.size()), expected);
    EXPECT_TRUE(Names().empty());
    ui::null::TheScript().writesFail = false;
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), std::vector<std::string>{"Capture2.png"});
}

TEST_F(SnapshotCommand, ASnapshotIsOnTheDiskBeforeItTakesItsName) {
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().flushed.size(), 1u);
    const fs::path flushed = ui::null::TheScript().flushed[0];
    EXPECT_EQ(flushed.parent_path(), folder);
    EXPECT_NE(flushed.filename(), "Capture1.png");  // still under its temporary name
    EXPECT_EQ(Names(), std::vector<std::string>{"Capture1.png"});
}

TEST_F(SnapshotCommand, AOnePixelZoneGivesAOnePixelImage) {
    state.CaptureRect = {100, 200, 101, 201};
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ExpectSnapshotOfZone("Capture1.png", state.CaptureRect);
}

TEST_F(SnapshotCommand, AZoneLeftOfThePrimaryMonitorIsReadThere) {
    state.CaptureRect = {-300, -20, -280, 10};
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ExpectSnapshotOfZone("Capture1.png", state.CaptureRect);
}

// Quick presses while the files are still being written: the picture changes between
// presses, and the files are held back until the test lets them go.
class SnapshotBurst : public SnapshotCommand {
protected:
    void SetUp() override {
        SnapshotCommand::SetUp();
        ui::null::TheScript().screen = [this](int x, int y) { return PictureOf(frame)(x, y); };
        ui::null::TheScript().onWrite = [this](const std::wstring&) { writes.Wait(); };
    }
    void TearDown() override { writes.Open(); }
    static Picture PictureOf(int frameNumber) {
        return [frameNumber](int x, int y) {
            return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * frameNumber), static_cast<std::uint8_t>(y + 40 * frameNumber),
                                               static_cast<std::uint8_t>(frameNumber)};
        };
    }
    // Presses the button `count` times, a new picture on the screen before each.
    void Press(int count) {
        for (int n = 0; n < count; ++n) {
            ++frame;
            ui::null::Click(form.Button3);
        }
    }
    std::vector<std::string> Captures() {
        std::vector<std::string> names = Names();
        std::erase_if(names, [](const std::string& name) { return !name.starts_with("Capture"); });
        return names;
    }
    int frame = 0;
    testsupport::Gate writes;
};

TEST_F(SnapshotBurst, EachFileHoldsThePictureOfItsPressInPressOrder) {
    Press(5);
    // Every press has answered, its number shown, while no file is written yet.
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°5");
    EXPECT_TRUE(Captures().empty());
    writes.Open();
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png", "Capture3.png", "Capture4.png",
                                                 "Capture5.png"}));
    for (int n = 1; n <= 5; ++n) ExpectSnapshotOf("Capture" + std::to_string(n) + ".png", state.CaptureRect, PictureOf(n));
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

TEST_F(SnapshotBurst, ATakenNameMovesThatSnapshotAndTheOnesAfterItAndTheLabelFollows) {
    Press(3);
    Touch("Capture2.png", "arrivé entre-temps");
    writes.Open();
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png", "Capture3.png", "Capture4.png"}));
    ExpectSnapshotOf("Capture1.png", state.CaptureRect, PictureOf(1));
    EXPECT_EQ(Read("Capture2.png"), "arrivé entre-temps");
    ExpectSnapshotOf("Capture3.png", state.CaptureRect, PictureOf(2));
    ExpectSnapshotOf("Capture4.png", state.CaptureRect, PictureOf(3));
    EXPECT_EQ(state.CaptureCount, 4);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°4");
    ++frame;
    ui::null::Click(form.Button3);  // the numbering goes on after the last file
    ui::null::RunUntilIdle();
    ExpectSnapshotOf("Capture5.png", state.CaptureRect, PictureOf(4));
}

TEST_F(SnapshotBurst, AFailedFileIsOneBoxNamingItAndTheOthersAreWritten) {
    const std::wstring refused = ui::PathCombine(Folder(), L"Capture2.png");
    ui::null::TheScript().renameRefused = {refused};
    Press(3);
    writes.Open();
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
    const std::wstring expected = L"Impossible de créer le fichier \"" + refused + L"\". ";
    EXPECT_EQ(ui::null::TheScript().errorBoxes[0].substr(0, expected.size()), expected);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture3.png"}));  // no temporary file left
    ExpectSnapshotOf("Capture1.png", state.CaptureRect, PictureOf(1));
    ExpectSnapshotOf("Capture3.png", state.CaptureRect, PictureOf(3));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°3");
}

TEST_F(SnapshotBurst, EveryFailedFileHasItsOwnBox) {
    ui::null::TheScript().writesFail = true;
    Press(2);
    writes.Open();
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().errorBoxes.size(), 2u);
    EXPECT_NE(ui::null::TheScript().errorBoxes[0].find(L"Capture1.png"), std::wstring::npos);
    EXPECT_NE(ui::null::TheScript().errorBoxes[1].find(L"Capture2.png"), std::wstring::npos);
    EXPECT_TRUE(Names().empty());
}

TEST_F(SnapshotBurst, ClosingTheProgramFirstFinishesThePendingSnapshotsAndShowsTheirErrors) {
    ui::null::TheScript().renameRefused = {ui::PathCombine(Folder(), L"Capture3.png")};
    Press(4);
    std::thread disk([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writes.Open();
    });
    ui::null::SendClose(form);
    app.Run();  // the loop ends at once: the main form was closed
    disk.join();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png", "Capture4.png"}));
    for (int n : {1, 2, 4}) ExpectSnapshotOf("Capture" + std::to_string(n) + ".png", state.CaptureRect, PictureOf(n));
    EXPECT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
}

}  // namespace
