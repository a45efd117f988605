// The snapshot command, file naming and path joining, run natively against the
// in-memory layer and a real temporary folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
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
#include "ui/staging_names.h"
#include "ui/utf8.h"

namespace {

namespace fs = std::filesystem;

// The C library's words for an error, which the in-memory layer gives as the reason
// (plain ASCII in the tests' C locale). The error box ends them with a full stop.
std::wstring SystemReason(int error) {
    const std::string text = std::strerror(error);
    return {text.begin(), text.end()};
}

TEST(CaptureFileName, IsTheNumberInDecimalWithoutLeadingZeros) {
    EXPECT_EQ(CaptureFileName(1), L"Capture1.png");
    EXPECT_EQ(CaptureFileName(10), L"Capture10.png");
    EXPECT_EQ(CaptureFileName(2147483647), L"Capture2147483647.png");
}

TEST(CaptureNumberOf, ReadsOnlyTheNamesThatCaptureFileNameGives) {
    const std::vector<std::pair<std::wstring, std::optional<std::int32_t>>> cases{
        {L"Capture1.png", 1},
        {L"Capture42.png", 42},
        {L"Capture2147483647.png", 2147483647},
        {L"Capture2147483648.png", std::nullopt},  // past the numbers there are
        {L"Capture99999999999999999999.png", std::nullopt},
        {L"Capture0.png", std::nullopt},
        {L"Capture01.png", std::nullopt},
        {L"Capture.png", std::nullopt},
        {L"Capture-1.png", std::nullopt},
        {L"Capture+1.png", std::nullopt},
        {L"Capture 1.png", std::nullopt},
        {L"Capture1a.png", std::nullopt},
        {L"capture1.png", std::nullopt},
        {L"Capture1.PNG", std::nullopt},
        {L"Capture1.png.bak", std::nullopt},
        {L"Captures1-2.pdf", std::nullopt},
        {L"Capture١.png", std::nullopt},  // an Arabic-Indic digit
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(CaptureNumberOf(name), number) << testing::PrintToString(name);
    for (const std::int32_t number : {1, 9, 10, 123456, 2147483647}) EXPECT_EQ(CaptureNumberOf(CaptureFileName(number)), number);
}

// A fresh folder for each test, removed afterwards.
class TemporaryFolder : public testing::Test {
protected:
    // The folder as the program holds it: the path the folder chooser gives.
    std::wstring Folder() const { return folder.wstring(); }
    void Touch(const std::string& name, const std::string& content = "pris") {
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    std::string Read(const std::string& name) { return testsupport::FileBytes(folder / name); }
    std::vector<std::string> Names() { return testsupport::NamesIn(folder); }
    testsupport::ScratchFolder scratch;
    const fs::path& folder = scratch.Path();
};

struct FreeNumberCase {
    const char* name;
    std::vector<std::string> existing;
    std::int64_t first;
    std::int32_t next;
};

std::ostream& operator<<(std::ostream& out, const FreeNumberCase& c) { return out << c.name; }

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
    testing::Values(FreeNumberCase{"EmptyFolder", {}, 1, 1}, FreeNumberCase{"FirstTaken", {"Capture1.png"}, 1, 2},
                    FreeNumberCase{"ThreeTaken", {"Capture1.png", "Capture2.png", "Capture3.png"}, 1, 4},
                    FreeNumberCase{"GapIsUsed", {"Capture2.png"}, 1, 1},
                    FreeNumberCase{"GapAfterTheFirst", {"Capture1.png", "Capture3.png"}, 1, 2},
                    FreeNumberCase{"CountingGoesOnFromTheLast", {"Capture1.png", "Capture2.png"}, 2, 3},
                    FreeNumberCase{"FolderTakesTheName", {"Capture1.png/"}, 1, 2},
                    FreeNumberCase{"OtherNamesDoNotCount", {"Capture01.png", "capture1.PNG.bak", "Capture1.jpg"}, 1, 1},
                    // The top of the range: 2,147,483,647 is a number like any other.
                    FreeNumberCase{"LastNumberFree", {}, 2147483647, 2147483647},
                    FreeNumberCase{"OnlyTheLastNumberLeft", {"Capture2147483646.png"}, 2147483646, 2147483647}),
    [](const testing::TestParamInfo<FreeNumberCase>& info) { return std::string(info.param.name); });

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

// After the monitors' layout changed, the zone lies partly where no monitor shows
// anything; it is refused until it is chosen again on the monitors.
TEST_F(SnapshotCommand, AZoneNoLongerOnTheMonitorsIsRefusedAndWritesNothing) {
    ui::null::TheScript().monitors = {{0, 0, 1280, 1024}, {1280, 0, 2304, 768}};
    state.CaptureRect = {1200, 700, 1400, 800};
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(ui::null::TheScript().errorBoxes,
              std::vector<std::wstring>{L"Impossible de copier la zone de l\u2019écran. Elle n\u2019est plus entièrement "
                                        L"sur les moniteurs : sélectionnez-la de nouveau."});
    EXPECT_TRUE(Names().empty());
    state.CaptureRect = {1200, 600, 1400, 700};
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), std::vector<std::string>{"Capture2.png"});
}

TEST_F(SnapshotCommand, ARemovedFolderIsAnErrorNamingTheFile) {
    fs::remove_all(folder);
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
    EXPECT_EQ(ui::null::TheScript().errorBoxes[0],
              L"Impossible de créer le fichier \"" + (folder / "Capture1.png").wstring() + L"\". " + SystemReason(ENOENT) + L".");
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
    EXPECT_EQ(ui::null::TheScript().errorBoxes[0],
              L"Impossible d\u2019écrire le fichier \"" + (folder / "Capture1.png").wstring() + L"\". " + SystemReason(ENOSPC) + L".");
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

TEST_F(SnapshotCommand, TheNameGoesOnTheDiskOnceGiven) {
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    const std::vector<std::pair<std::wstring, bool>> nameThere{{(folder / "Capture1.png").wstring(), true}};
    EXPECT_EQ(ui::null::TheScript().flushedNames, nameThere);
}

TEST_F(SnapshotCommand, ANameThatCannotBePutOnTheDiskStillCountsAsSaved) {
    ui::null::TheScript().nameFlushesFail = true;
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
    ExpectSnapshotOfZone("Capture1.png", state.CaptureRect);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°1");
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png"}));
}

TEST_F(SnapshotCommand, AFolderNamedInAnotherCharacterSetReceivesTheSnapshots) {
    // Latin-1, as on an old archive: the folder chooser gives its bytes as they are.
    const fs::path latin1 = folder / "Clich\xE9s";
    fs::create_directory(latin1);
    state.CaptureFolder = ui::WideFromPosixPath(latin1.native());
    ui::null::Click(form.Button3);
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(latin1)) names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Capture1.png", "Capture2.png"}));
}

TEST_F(SnapshotCommand, AOnePixelZoneGivesAOnePixelImage) {
    state.CaptureRect = {100, 200, 101, 201};
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ExpectSnapshotOfZone("Capture1.png", state.CaptureRect);
}

TEST_F(SnapshotCommand, AZoneLeftOfThePrimaryMonitorIsReadThere) {
    ui::null::TheScript().monitors = {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}};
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

TEST_F(SnapshotBurst, AFileBeingWrittenNamesItsWriter) {
    Press(2);
    // Made by the workers, which then wait to write.
    for (int wait = 0; wait < 2000 && Names().size() < 2; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<std::string> staged = Names();
    ASSERT_EQ(staged.size(), 2u);
    for (const std::string& name : staged)
        EXPECT_EQ(ui::StagedFileWriter(ui::WideFromUtf8(name)), ui::null::TheScript().ownProcess) << name;
    EXPECT_NE(staged[0], staged[1]);
}

// The system may end the process as soon as the platform's report returns: the files
// are complete by then, and no box waits for an answer that nobody is left to give.
TEST_F(SnapshotBurst, AnEndOfTheSessionFinishesThePendingSnapshotsWithoutABox) {
    ui::null::TheScript().renameRefused = {ui::PathCombine(Folder(), L"Capture3.png")};
    Press(4);
    std::thread disk([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writes.Open();
    });
    testing::internal::CaptureStderr();
    ui::null::EndSession();
    const std::string errors = testing::internal::GetCapturedStderr();
    disk.join();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png", "Capture4.png"}));
    for (int n : {1, 2, 4}) ExpectSnapshotOf("Capture" + std::to_string(n) + ".png", state.CaptureRect, PictureOf(n));
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
    EXPECT_NE(errors.find("Orbalise : Impossible de créer le fichier"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Capture3.png"), std::string::npos) << errors;
    EXPECT_TRUE(ui::null::TheScript().messageLoopQuit);
}

}  // namespace
