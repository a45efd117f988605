// Automatic snapshots of the main window on the in-memory layer: a scripted screen
// whose zone shows pictures on virtual time, the box ticked and unticked, and what the
// program saves into a real folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/main_form.h"
#include "modal_loop_cases.h"
#include "png_test_support.h"
#include "scratch_folder.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/null/null_platform.h"
#include "ui/utf8.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr ui::TRect Zone{100, 50, 164, 98};
const std::wstring Refusal = L"Veuillez d\u2019abord définir la zone et le dossier.";

using Rgb = std::array<std::uint8_t, 3>;

// Pictures that differ everywhere, each pixel telling its place.
Rgb PixelOf(char picture, int x, int y) {
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    switch (picture) {
        case 'A': return {u8(x * 3), u8(y * 5), 200};
        case 'B': return {20, u8(255 - x), u8(y * 2)};
        default: return {u8(x ^ y), 90, u8(255 - y)};  // 'C'
    }
}

class AutomaticMode : public testing::Test {
protected:
    void SetUp() override {
        ui::null::Reset();
        ui::null::TheScript().screen = [this](int x, int y) { return PixelOf(Showing(), x, y); };
        form.Capture.CaptureFolder = scratch.Path().wstring();
        form.Capture.CaptureRect = Zone;
    }
    void TearDown() override { ui::null::RunUntilIdle(); }

    // Each picture from its time on (in ms of the virtual clock), the first from 0.
    void Show(std::map<int, char> timeline) { shows = std::move(timeline); }
    char Showing() const {
        char picture = 'A';
        for (const auto& [from, which] : shows)
            if (milliseconds(from) <= ui::null::TheScript().now) picture = which;
        return picture;
    }
    void Advance(int ms) { ui::null::AdvanceTime(milliseconds(ms)); }
    // The pictures saved into `folder`, in number order: what each file shows, '?' for
    // none of them.
    std::string Saved(const fs::path& folder) {
        ui::null::RunUntilIdle();
        std::vector<std::pair<int, fs::path>> files;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("Capture") && name.ends_with(".png"))
                    files.emplace_back(std::stoi(name.substr(7)), entry.path());
            }
        std::sort(files.begin(), files.end());
        std::string saved;
        for (const auto& [number, file] : files) saved += Identify(file);
        return saved;
    }
    std::string Saved() { return Saved(scratch.Path()); }
    char Identify(const fs::path& file) {
        const std::string bytes = testsupport::FileBytes(file);
        const pngtest::Decoded png = pngtest::DecodeWithLibpng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        const ui::TRect& zone = form.Capture.CaptureRect;
        if (png.width != std::uint32_t(zone.Width()) || png.height != std::uint32_t(zone.Height())) return '?';
        for (const char picture : {'A', 'B', 'C'}) {
            bool same = true;
            for (std::uint32_t y = 0; same && y < png.height; ++y)
                for (std::uint32_t x = 0; same && x < png.width; ++x) {
                    const Rgb rgb = PixelOf(picture, zone.Left + int(x), zone.Top + int(y));
                    same = png.pixels[y * png.width + x] == pngtest::Rgb{rgb[0], rgb[1], rgb[2]};
                }
            if (same) return picture;
        }
        return '?';
    }
    // Shutter sounds started: each stops the one before first (without the sound's
    // resource here, that is all it does).
    int Sounds() const {
        const auto& sounds = ui::null::TheScript().sounds;
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), L"stop"));
    }

    std::map<int, char> shows{{0, 'A'}};
    testsupport::ScratchFolder scratch;
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
};

TEST_F(AutomaticMode, StartUnticked) {
    EXPECT_FALSE(form.CheckBox2.Checked());
    Advance(3000);
    EXPECT_EQ(Saved(), "");
    EXPECT_TRUE(ui::null::TheScript().watchedAreas.empty());
}

struct MissingCase {
    const char* name;
    bool folderSet;
    ui::TRect zone;
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c) { return out << c.name; }

class TickingAutomaticSnapshots : public AutomaticMode, public testing::WithParamInterface<MissingCase> {};

TEST_P(TickingAutomaticSnapshots, WithoutZoneOrFolderIsRefusedAndLeavesTheBoxUnticked) {
    if (!GetParam().folderSet) form.Capture.CaptureFolder.clear();
    form.Capture.CaptureRect = GetParam().zone;
    ui::null::TheScript().whileDialog = [this] { EXPECT_FALSE(form.CheckBox2.Checked()); };
    ui::null::Click(form.CheckBox2);
    EXPECT_EQ(ui::null::TheScript().messages, std::vector<std::wstring>{Refusal});
    EXPECT_FALSE(form.CheckBox2.Checked());
    EXPECT_FALSE(form.Watcher.Watching());
    Advance(3000);
    EXPECT_EQ(Saved(), "");
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°");
}

INSTANTIATE_TEST_SUITE_P(Missing, TickingAutomaticSnapshots,
                         testing::Values(MissingCase{"NoFolder", false, Zone}, MissingCase{"NoZone", true, {}},
                                         MissingCase{"EmptyZone", true, {100, 50, 100, 98}},
                                         MissingCase{"Neither", false, {}}),
                         [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(AutomaticMode, SaveEachNewSettledPictureOnceAsASnapshotIs) {
    Show({{0, 'A'}, {3100, 'B'}, {6100, 'A'}, {9100, 'C'}});
    ui::null::Click(form.CheckBox2);
    EXPECT_TRUE(form.CheckBox2.Checked());
    EXPECT_EQ(ui::null::TheScript().watchedAreas, std::vector<ui::TRect>{Zone});
    Advance(1000);
    EXPECT_EQ(Saved(), "");  // seen from 250 on: not settled yet
    Advance(250);
    EXPECT_EQ(Saved(), "A");
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°1");
    EXPECT_EQ(Sounds(), 1);  // "Activer le son" is ticked
    Advance(12000 - 1250);
    EXPECT_EQ(Saved(), "ABC");  // A shown again is no new picture
    EXPECT_EQ(form.Capture.CaptureCount, 3);
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°3");
    EXPECT_EQ(Sounds(), 3);
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());

    ui::null::Click(form.CheckBox2);  // off
    EXPECT_FALSE(form.Watcher.Watching());
    Show({{0, 'B'}, {12500, 'C'}, {14000, 'A'}});
    Advance(5000);
    EXPECT_EQ(Saved(), "ABC");
}

TEST_F(AutomaticMode, GoPastNamesTakenAndWithoutSoundWhenItIsOff) {
    std::ofstream(scratch.Path() / "Capture1.png") << "pris";
    form.CheckBox1.SetChecked(false);
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Identify(scratch.Path() / "Capture2.png"), 'A');
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°2");
    EXPECT_EQ(Sounds(), 0);
}

TEST_F(AutomaticMode, TheButtonStillSavesAndWhatItSavesCountsAsSaved) {
    Show({{0, 'A'}, {3000, 'B'}, {6000, 'A'}, {8000, 'B'}});
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_EQ(Saved(), "A");
    ui::null::Click(form.Button3);  // a duplicate, asked for
    EXPECT_EQ(Saved(), "AA");
    Advance(3100 - 1250);
    ui::null::Click(form.Button3);  // B before it has settled
    EXPECT_EQ(Saved(), "AAB");
    Advance(11000 - 3100);
    EXPECT_EQ(Saved(), "AAB");  // B settled, and came back: saved already
    EXPECT_TRUE(form.CheckBox2.Checked());

    // Saved while automatic snapshots were off, it counts too.
    ui::null::Click(form.CheckBox2);
    Show({{0, 'C'}});
    ui::null::Click(form.Button3);
    EXPECT_EQ(Saved(), "AABC");
    ui::null::Click(form.CheckBox2);
    Advance(3000);
    EXPECT_EQ(Saved(), "AABC");
}

// The press's picture is summarised while its file is written, so that the press costs
// its screen copy alone, and counts as saved from the file's report on: until then no
// picture is judged, or the one pressed would be saved twice.
TEST_F(AutomaticMode, APressedPictureIsNotSavedAgainWhileItsFileIsWritten) {
    Show({{0, 'A'}, {3000, 'B'}});
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_EQ(Saved(), "A");
    Advance(3100 - 1250);
    ui::null::Click(form.Button3);  // B, seen first at 3000
    Advance(2000);                  // B would have settled at 4000; the file's report has not come
    EXPECT_EQ(Saved(), "AB");
    Advance(2000);
    EXPECT_EQ(Saved(), "AB");
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°2");
}

TEST_F(AutomaticMode, ANewFolderStartsAfreshAndWatchingGoesOn) {
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_EQ(Saved(), "A");
    const fs::path second = scratch.Path() / "second";
    fs::create_directory(second);
    ui::null::TheScript().folderChoices.push_back(second.wstring());
    ui::null::Click(form.Button1);
    EXPECT_TRUE(form.CheckBox2.Checked());
    Advance(750);
    EXPECT_EQ(Saved(second), "");  // it must settle anew
    Advance(500);
    EXPECT_EQ(Saved(second), "A");
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°1");
}

TEST_F(AutomaticMode, ANewZoneIsWatchedAndStartsAfresh) {
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_EQ(Saved(), "A");
    const ui::TRect other{10, 20, 50, 60};
    ui::null::TheScript().whileModal = [&](ui::Form& overlay) {
        ui::null::SendMouseDown(overlay, ui::MouseButton::Left, other.Left, other.Top);
        ui::null::SendMouseUp(overlay, ui::MouseButton::Left, other.Right, other.Bottom);
    };
    ui::null::Click(form.Button2);
    EXPECT_EQ(form.Capture.CaptureRect, other);
    EXPECT_EQ(ui::null::TheScript().watchedAreas, (std::vector<ui::TRect>{Zone, other}));
    EXPECT_TRUE(form.CheckBox2.Checked());
    Advance(1250);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Identify(scratch.Path() / "Capture2.png"), 'A');  // A, in the new zone, counts as new

    // Without a zone, automatic snapshots stop.
    ui::null::TheScript().whileModal = [](ui::Form& overlay) { overlay.Close(); };
    ui::null::Click(form.Button2);
    EXPECT_FALSE(form.CheckBox2.Checked());
    EXPECT_FALSE(form.Watcher.Watching());
    EXPECT_TRUE(ui::null::TheScript().messages.empty());
}

// Some desktops grant one capture at a time: the old zone's is let go of by all that
// hold it before the overlay asks for the next.
TEST_F(AutomaticMode, NoScreenIsHeldWhileTheOverlayIsOpen) {
    const auto dragging = [](const ui::TRect& zone) {
        return [zone](ui::Form& overlay) {
            ui::null::SendMouseDown(overlay, ui::MouseButton::Left, zone.Left, zone.Top);
            ui::null::SendMouseUp(overlay, ui::MouseButton::Left, zone.Right, zone.Bottom);
        };
    };
    ui::null::TheScript().whileModal = dragging(Zone);
    ui::null::Click(form.Button2);
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_EQ(Saved(), "A");
    EXPECT_EQ(ui::null::TheScript().openScreens, 1);  // the zone's, which the capture state and the watcher share
    const ui::TRect other{10, 20, 50, 60};
    int heldWhileOpen = -1;
    ui::null::TheScript().whileModal = [&](ui::Form& overlay) {
        heldWhileOpen = ui::null::TheScript().openScreens;
        dragging(other)(overlay);
    };
    ui::null::Click(form.Button2);
    EXPECT_EQ(heldWhileOpen, 0);
    EXPECT_EQ(ui::null::TheScript().openScreens, 1);
    EXPECT_EQ(ui::null::TheScript().watchedAreas, (std::vector<ui::TRect>{Zone, other}));
    Advance(1250);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Identify(scratch.Path() / "Capture2.png"), 'A');  // watching went on, in the new zone
}

using testsupport::ModalCase;

// The zone shows B from the moment each opens.
const ModalCase ModalCases[] = {
    {"Overlay",  // the same zone dragged again
     [](TForm1& form, const std::function<void()>& inside) {
         ui::null::TheScript().whileModal = [inside](ui::Form& overlay) {
             inside();
             ui::null::SendMouseDown(overlay, ui::MouseButton::Left, Zone.Left, Zone.Top);
             ui::null::SendMouseUp(overlay, ui::MouseButton::Left, Zone.Right, Zone.Bottom);
         };
         ui::null::Click(form.Button2);
     }},
    {"FolderChooser", testsupport::OpenFolderChooser},
    {"MessageBox",
     [](TForm1&, const std::function<void()>& inside) {
         ui::null::TheScript().whileDialog = inside;
         ui::ShowMessage(L"Un message");
     }},
    {"ErrorBox", testsupport::OpenErrorBox},
};

class WatchingDuringAModalLoop : public AutomaticMode, public testing::WithParamInterface<ModalCase> {};

// A box may lie over the zone, and a snapshot would come in the middle of another
// command: nothing is looked at while it is open, and the picture must settle anew.
TEST_P(WatchingDuringAModalLoop, PausesAndTheZoneMustSettleAnew) {
    Show({{0, 'A'}, {700, 'B'}});
    ui::null::Click(form.CheckBox2);
    Advance(700);
    const int copies = ui::null::TheScript().screenCopies;
    GetParam().open(form, [&] {
        Advance(5000);  // B would have settled long ago
        EXPECT_EQ(ui::null::TheScript().screenCopies, copies);
    });
    ui::null::TheScript().whileDialog = nullptr;
    EXPECT_EQ(Saved(), "");
    Advance(1000);
    EXPECT_EQ(Saved(), "");
    Advance(250);
    EXPECT_EQ(Saved(), "B");
}

INSTANTIATE_TEST_SUITE_P(Loops, WatchingDuringAModalLoop, testing::ValuesIn(ModalCases),
                         [](const testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

// What goes wrong while saving automatically, and the zone's pictures meanwhile.
struct ErrorCase {
    const char* name;
    void (*cause)(ui::null::Script& script, const fs::path& folder);
    const char* box;  // how the box begins
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.name; }

const ErrorCase ErrorCases[] = {
    {"FullDisk", [](ui::null::Script& script, const fs::path&) { script.writesFail = true; },
     "Impossible d\u2019écrire le fichier"},
    {"FolderRemoved", [](ui::null::Script&, const fs::path& folder) { fs::remove_all(folder); },
     "Impossible de créer le fichier"},
    {"ZoneOffTheMonitors",
     [](ui::null::Script& script, const fs::path&) { script.monitors = {{0, 0, 120, 1080}}; },
     "Impossible de copier la zone de l\u2019écran. Elle n\u2019est plus entièrement sur les moniteurs"},
    {"ScreenCopyFails", [](ui::null::Script& script, const fs::path&) { script.screenCopyFails = true; },
     "Impossible de copier la zone de l\u2019écran"},
};

class AutomaticSnapshotError : public AutomaticMode, public testing::WithParamInterface<ErrorCase> {};

// A new picture every three seconds, and the files of three of them failing before the
// first failure is told: one box, the box unticked, nothing left in the folder.
TEST_P(AutomaticSnapshotError, ShowsOneBoxAndUnticksTheBox) {
    Show({{0, 'A'}, {3100, 'B'}, {6100, 'C'}, {9100, 'A'}, {12100, 'B'}});
    GetParam().cause(ui::null::TheScript(), scratch.Path());
    ui::null::TheScript().whileDialog = [this] { EXPECT_FALSE(form.CheckBox2.Checked()); };
    ui::null::Click(form.CheckBox2);
    Advance(9000);
    ui::null::RunUntilIdle();
    ASSERT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
    EXPECT_TRUE(ui::null::TheScript().errorBoxes[0].starts_with(ui::WideFromUtf8(GetParam().box)))
        << ui::Utf8FromWide(ui::null::TheScript().errorBoxes[0]);
    EXPECT_FALSE(form.CheckBox2.Checked());
    EXPECT_FALSE(form.Watcher.Watching());
    Advance(6000);
    ui::null::RunUntilIdle();
    EXPECT_EQ(ui::null::TheScript().errorBoxes.size(), 1u);
    EXPECT_EQ(Saved(), "");  // nothing half-written either
    if (fs::exists(scratch.Path())) {
        EXPECT_TRUE(testsupport::NamesIn(scratch.Path()).empty());
    }

    // Ticked again once the cause is gone, it saves.
    ui::null::Reset();
    ui::null::TheScript().screen = [this](int x, int y) { return PixelOf(Showing(), x, y); };
    fs::create_directories(scratch.Path());
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_FALSE(Saved().empty());
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Causes, AutomaticSnapshotError, testing::ValuesIn(ErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// As on X11, where the server tells what was drawn: no copy while nothing is, and the
// last copy settles and is the one saved.
TEST_F(AutomaticMode, CopyTheZoneOnlyWhenSomethingWasDrawnThere) {
    ui::null::TheScript().drawnInWatchedArea = false;
    ui::null::Click(form.CheckBox2);
    Advance(250);
    EXPECT_EQ(ui::null::TheScript().screenCopies, 1);  // the first look copies
    Advance(5000);
    EXPECT_EQ(ui::null::TheScript().screenCopies, 1);
    EXPECT_EQ(Saved(), "A");
    Show({{0, 'A'}, {5400, 'B'}});
    Advance(200);  // drawn at 5400
    ui::null::TheScript().drawnInWatchedArea = true;
    Advance(100);  // looked at 5500
    EXPECT_EQ(ui::null::TheScript().screenCopies, 2);
    Advance(1000);
    EXPECT_EQ(ui::null::TheScript().screenCopies, 2);
    EXPECT_EQ(Saved(), "AB");
}

// As on X11, where the server says which rectangles were drawn: a video playing in a
// corner of the zone costs the copy of its own pixels at each look, the slide settles
// with the video left out, and the file is the whole zone as the screen shows it.
TEST_F(AutomaticMode, CopyOnlyTheRectanglesDrawnWhereTheSystemSaysWhich) {
    const ui::TRect video{140, 74, 164, 98};  // the zone's bottom right corner, 24 × 24
    const auto inVideo = [video](int x, int y) {
        return x >= video.Left && x < video.Right && y >= video.Top && y < video.Bottom;
    };
    const auto videoPixel = [](int x, int y, std::chrono::milliseconds at) {
        const int frame = static_cast<int>(at.count() / 60);
        return Rgb{static_cast<std::uint8_t>(frame * 37 + x * 5), static_cast<std::uint8_t>(frame * 91 + y * 3),
                   static_cast<std::uint8_t>(frame * 53)};
    };
    ui::null::TheScript().screen = [&](int x, int y) {
        return inVideo(x, y) ? videoPixel(x, y, ui::null::TheScript().now) : PixelOf(Showing(), x, y);
    };
    ui::null::Click(form.CheckBox2);
    std::vector<std::int64_t> copied;
    for (int look = 1; look <= 8; ++look) {
        ui::null::TheScript().drawnInWatchedArea = true;
        ui::null::TheScript().drawnWhere = {video};
        const std::int64_t before = ui::null::TheScript().pixelsCopied;
        Advance(250);
        copied.push_back(ui::null::TheScript().pixelsCopied - before);
    }
    // The whole zone at the first look and after the save, which took the copy away.
    EXPECT_EQ(copied, (std::vector<std::int64_t>{64 * 48, 576, 576, 576, 576, 64 * 48, 576, 576}));
    ui::null::RunUntilIdle();
    const std::string bytes = testsupport::FileBytes(scratch.Path() / "Capture1.png");
    const pngtest::Decoded png = pngtest::DecodeWithLibpng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(png.width * png.height, 64u * 48u);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const int sx = Zone.Left + x, sy = Zone.Top + y;
            const Rgb expected = inVideo(sx, sy) ? videoPixel(sx, sy, milliseconds(1250)) : PixelOf('A', sx, sy);
            const pngtest::Rgb rgb{expected[0], expected[1], expected[2]};
            ASSERT_EQ(png.pixels[static_cast<std::size_t>(y * 64 + x)], rgb) << x << ", " << y;
        }
}

// Where the system cannot tell what was drawn (Windows), each look copies the whole
// zone: once a picture has been judged, once a second until it changes, and a new one
// is saved less than a settling time later than at four looks a second.
TEST_F(AutomaticMode, LookOnceASecondAtAJudgedPictureWhereNothingTellsWhatWasDrawn) {
    Show({{0, 'A'}, {4400, 'B'}, {9000, 'A'}});
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_EQ(Saved(), "A");
    EXPECT_EQ(ui::null::TheScript().screenCopies, 5);  // 250 to 1250, the last judged
    Advance(4250 - 1250);
    EXPECT_EQ(ui::null::TheScript().screenCopies, 8);  // 2250, 3250, 4250
    Advance(5000 - 4250);
    EXPECT_EQ(Saved(), "A");
    Advance(250);  // B is seen at 5250, four looks a second again
    EXPECT_EQ(ui::null::TheScript().screenCopies, 9);
    Advance(1000);
    EXPECT_EQ(Saved(), "AB");  // at 6250: 1850 ms after it appeared, 1100 ms at most at four looks a second
    EXPECT_EQ(ui::null::TheScript().screenCopies, 13);
    Advance(4000);  // A again at 9000, seen at 9250 at the latest: judged, not saved
    EXPECT_EQ(Saved(), "AB");
}

// A press whose file job never started (no thread could be made for it, memory ran
// out): its reports went unused, and watching goes on.
TEST_F(AutomaticMode, GoOnWhenAPressedSnapshotsJobNeverStarted) {
    Show({{0, 'A'}, {3000, 'B'}});
    ui::null::Click(form.CheckBox2);
    Advance(1250);
    EXPECT_EQ(Saved(), "A");
    try {
        const SnapshotReports reports = form.Watcher.PressReports([] {});
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
    } catch (const std::system_error&) {
    }
    Advance(3000);
    EXPECT_EQ(Saved(), "AB");
}

// On a Wayland desktop asked to share the screen (after a new zone), the looks wait
// for its answer, however long its dialog stays open: no copy, no error, still ticked.
TEST_F(AutomaticMode, WaitsUntilTheScreenIsShared) {
    ui::null::TheScript().screenNotYetShared = true;
    ui::null::Click(form.CheckBox2);
    Advance(10000);
    ui::null::RunUntilIdle();
    EXPECT_EQ(ui::null::TheScript().screenCopies, 0);
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
    EXPECT_TRUE(form.CheckBox2.Checked());
    ui::null::TheScript().screenNotYetShared = false;
    Advance(1000);  // looked at 10250, settling until 11250
    EXPECT_EQ(Saved(), "");
    Advance(250);
    EXPECT_EQ(Saved(), "A");
}

}  // namespace
