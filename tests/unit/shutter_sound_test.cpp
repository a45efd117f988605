// The shutter sound's temporary files and calls, with the player behind the in-memory layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/main_form.h"
#include "scratch_folder.h"
#include "snapshot/shutter_sound.h"
#include "ui/application.h"
#include "ui/null/null_platform.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> Sound{'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'};

class ShutterSound : public testing::Test {
protected:
    void SetUp() override {
        ui::null::Reset();
        ui::null::TheScript().temporaryFolder = temp;
        ui::null::TheScript().resources[L"CAMERASOUND"] = Sound;
    }
    void TearDown() override {
        // The sound ends and the put-off removals run, so that no copy outlives the test.
        ui::null::TheScript().playing.reset();
        ui::null::RunLaterActions();
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    testsupport::ScratchFolder scratch;
    const fs::path& temp = scratch.Path();
    ui::Application app;
};

TEST_F(ShutterSound, StopsThenPlaysACopyOfTheResource) {
    PlayCameraSoundFromRes();
    const auto& sounds = ui::null::TheScript().sounds;
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], L"stop");
    const std::wstring play = sounds[1];
    ASSERT_EQ(play.substr(0, 5), L"play ");
    const fs::path copy = play.substr(5);
    EXPECT_EQ(copy.parent_path(), temp);
    EXPECT_EQ(copy.extension(), ".wav");
    EXPECT_EQ(copy.stem().string().substr(0, 3), "tmp");
    // Only the copy is left while it plays: the empty file of the temporary name is gone.
    EXPECT_EQ(Files(), std::vector<std::string>{copy.filename().string()});
    EXPECT_EQ(Read(copy), Sound);
}

TEST_F(ShutterSound, TheCopyGoesOnceTheSoundHasEnded) {
    PlayCameraSoundFromRes();
    ASSERT_EQ(Files().size(), 1u);
    ui::null::RunLaterActions();  // too early: the sound still plays
    EXPECT_EQ(Files().size(), 1u);
    ui::null::TheScript().playing.reset();  // the sound ends
    ui::null::RunLaterActions();
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(ui::null::TheScript().later.empty());
}

// Someone else (a cleaner of the temporary folder, the user) removed the copy first:
// there is nothing left to remove, and nothing is tried again.
struct VanishedCase {
    const char* name;
    bool stillPlaying;
};

std::ostream& operator<<(std::ostream& out, const VanishedCase& c) { return out << c.name; }

class VanishedCopy : public ShutterSound, public testing::WithParamInterface<VanishedCase> {};

TEST_P(VanishedCopy, IsForgottenWithoutRetrying) {
    PlayCameraSoundFromRes();
    ASSERT_EQ(Files().size(), 1u);
    fs::remove(temp / Files()[0]);
    if (!GetParam().stillPlaying) ui::null::TheScript().playing.reset();
    ui::null::RunLaterActions();
    EXPECT_TRUE(ui::null::TheScript().later.empty()) << "a removal is still pending";
}

INSTANTIATE_TEST_SUITE_P(When, VanishedCopy,
                         testing::Values(VanishedCase{"AfterTheSound", false}, VanishedCase{"WhileItPlays", true}),
                         [](const testing::TestParamInfo<VanishedCase>& info) { return std::string(info.param.name); });

TEST_F(ShutterSound, ANewSoundStopsTheLastOneAndRemovesItsCopy) {
    PlayCameraSoundFromRes();
    const std::vector<std::string> first = Files();
    PlayCameraSoundFromRes();
    const std::vector<std::string> second = Files();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second, first);
    EXPECT_EQ(ui::null::TheScript().sounds[2], L"stop");
}

TEST_F(ShutterSound, AnotherProgramsWaveFileIsNeverReplaced) {
    // Another program takes the .wav twin of the first temporary name we are given.
    fs::path foreign;
    ui::null::TheScript().onTemporaryFile = [&](const std::wstring& path) {
        if (!foreign.empty()) return;
        foreign = fs::path(path).replace_extension(".wav");
        std::ofstream(foreign, std::ios::binary) << "à quelqu’un d’autre";
    };
    PlayCameraSoundFromRes();
    ASSERT_FALSE(foreign.empty());
    EXPECT_EQ(Read(foreign), std::vector<std::uint8_t>(std::string_view("à quelqu’un d’autre").begin(),
                                                        std::string_view("à quelqu’un d’autre").end()));
    const std::wstring play = ui::null::TheScript().sounds.back();
    ASSERT_EQ(play.substr(0, 5), L"play ");
    EXPECT_NE(fs::path(play.substr(5)), foreign);
    EXPECT_EQ(Read(play.substr(5)), Sound);
}

struct FailureCase {
    const char* name;
    std::function<void(ui::null::Script&, const fs::path&)> breakIt;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class ShutterSoundFailure : public ShutterSound, public testing::WithParamInterface<FailureCase> {};

TEST_P(ShutterSoundFailure, IsSilentAndLeavesNothing) {
    GetParam().breakIt(ui::null::TheScript(), temp);
    EXPECT_NO_THROW(PlayCameraSoundFromRes());
    EXPECT_EQ(ui::null::TheScript().sounds, std::vector<std::wstring>{L"stop"});
    if (fs::is_directory(temp)) {
        EXPECT_TRUE(Files().empty());
    }
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ShutterSoundFailure,
    testing::Values(FailureCase{"NoTemporaryFolder",
                                [](ui::null::Script& s, const fs::path& t) { s.temporaryFolder = t / "missing"; }},
                    FailureCase{"CopyCannotBeWritten", [](ui::null::Script& s, const fs::path&) { s.writesFail = true; }},
                    FailureCase{"NoSoundResource", [](ui::null::Script& s, const fs::path&) { s.resources.clear(); }},
                    FailureCase{"NoMemory",
                                [](ui::null::Script& s, const fs::path&) { s.onSound = [] { throw std::bad_alloc(); }; }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

class SoundWithSnapshot : public ShutterSound {
protected:
    void SetUp() override {
        ShutterSound::SetUp();
        form.Capture.CaptureFolder = (temp / "captures").wstring();
        fs::create_directories(temp / "captures");
        form.Capture.CaptureRect = {0, 0, 4, 3};
    }
    TForm1& form = app.CreateForm<TForm1>();
};

TEST_F(SoundWithSnapshot, PlaysAfterTheNumberIsTakenAndBeforeItIsShown) {
    std::vector<std::pair<std::int32_t, std::wstring>> seen;
    ui::null::TheScript().onSound = [&] { seen.emplace_back(form.Capture.CaptureCount, form.Label5.Caption()); };
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ASSERT_EQ(seen.size(), 2u);  // stop, then play
    EXPECT_EQ(seen[1], (std::pair<std::int32_t, std::wstring>{1, L"Cliché n°"}));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°1");
    EXPECT_TRUE(fs::exists(temp / "captures" / "Capture1.png"));
}

TEST_F(SoundWithSnapshot, UntickedMeansNoSoundAndNoFile) {
    form.CheckBox1.SetChecked(false);
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_TRUE(ui::null::TheScript().sounds.empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"captures"});
    EXPECT_TRUE(fs::exists(temp / "captures" / "Capture1.png"));
}

TEST_F(SoundWithSnapshot, ASoundThatCannotBePreparedCostsNoSnapshot) {
    ui::null::TheScript().temporaryFolder = temp / "missing";
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    ui::null::TheScript().temporaryFolder = temp;
    ui::null::TheScript().onSound = [] { throw std::bad_alloc(); };
    ui::null::Click(form.Button3);
    ui::null::RunUntilIdle();
    EXPECT_TRUE(ui::null::TheScript().errorBoxes.empty());
    EXPECT_TRUE(fs::exists(temp / "captures" / "Capture1.png"));
    EXPECT_TRUE(fs::exists(temp / "captures" / "Capture2.png"));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°2");
}

}  // namespace
