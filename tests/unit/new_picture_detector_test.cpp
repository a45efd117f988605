// What the automatic snapshots save: scripted sequences of pictures in the zone,
// watched on virtual time, and what the detector decided to save, when.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "scripted_zone.h"
#include "watch/new_picture_detector.h"

namespace {

using namespace watchtest;
using std::chrono::milliseconds;

struct Sequence {
    std::string name;
    std::function<Scene()> scene;
    int periodMs;
    int endMs;
    std::vector<Saved> saved;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

class AutomaticSnapshots : public testing::TestWithParam<Sequence> {};

TEST_P(AutomaticSnapshots, SaveExactlyTheNewSettledPictures) {
    const Sequence& sequence = GetParam();
    EXPECT_EQ(Watch(sequence.scene(), sequence.periodMs, sequence.endMs), sequence.saved);
}

// Slide A from 0, slide B from 3100 ms: A is first seen at 0 and saved one second
// later; B is first seen at 3250 (or 3200 every 200 ms) and saved one second later.
Scene AThenB() { return Slides({{0, "A"}, {3100, "B"}}); }

INSTANTIATE_TEST_SUITE_P(
    Zone, AutomaticSnapshots,
    testing::Values(
        Sequence{"Cut", AThenB, 250, 8000, {{1000, "A"}, {4250, "B"}}},
        Sequence{"CutWatchedEvery200ms", AThenB, 200, 8000, {{1000, "A"}, {4200, "B"}}},
        // The blends at 3250 and 3500, then B from 3750 on.
        Sequence{"HalfSecondFade", [] { return Fade("A", "B", 3100, 500); }, 250, 8000, {{1000, "A"}, {4750, "B"}}},
        // Blends from 3250 to 6000, then B from 6250 on; the last blend, 97 % of the
        // way, is within noise of B, so B is still from 6000 on.
        Sequence{"ThreeSecondFade", [] { return Fade("A", "B", 3100, 3000); }, 250, 10000,
                 {{1000, "A"}, {7000, "B"}}},
        // Each copy less than noise away from the one before, but further from the first
        // of its still period, until the blend at 22500 (97 %), within noise of B.
        Sequence{"TwentySecondFade", [] { return Fade("A", "B", 3100, 20000); }, 250, 26000,
                 {{1000, "A"}, {23500, "B"}}},
        Sequence{"BlinkingCaret", [] { return WithCaret(AThenB()); }, 250, 8000, {{1000, "A"}, {4250, "B"}}},
        // Minutes change while A settles, after it is saved, while B settles.
        Sequence{"ClockMinutes",
                 [] {
                     return WithClock(AThenB(),
                                      {{0, U"10:58"}, {600, U"10:59"}, {1600, U"11:00"}, {3900, U"11:01"}, {6000, U"11:02"}});
                 },
                 250, 8000, {{1000, "A"}, {4250, "B"}}},
        Sequence{"Spinner", [] { return WithSpinner(AThenB()); }, 250, 8000, {{1000, "A"}, {4250, "B"}}},
        Sequence{"CaretClockSpinnerAndNoiseTogether",
                 [] {
                     return WithNoise(WithSpinner(WithCaret(WithClock(AThenB(), {{0, U"10:59"}, {700, U"11:00"}}))));
                 },
                 250, 8000, {{1000, "A"}, {4250, "B"}}},
        Sequence{"ABThenAAgain", [] { return Slides({{0, "A"}, {3100, "B"}, {6100, "A"}}); }, 250, 10000,
                 {{1000, "A"}, {4250, "B"}}},
        Sequence{"OneMoreLineOfTenCharacters", [] { return Slides({{0, "A"}, {3100, "A+line"}}); }, 250, 8000,
                 {{1000, "A"}, {4250, "A+line"}}},
        // B shown for 999 ms: at most 750 ms between the first and last copy showing it.
        Sequence{"ShownJustUnderTheSettleTime", [] { return Slides({{0, "A"}, {3000, "B"}, {3999, "A"}}); }, 250,
                 8000, {{1000, "A"}}},
        Sequence{"ShownJustUnderTheSettleTimeLater", [] { return Slides({{0, "A"}, {3249, "B"}, {4248, "A"}}); },
                 250, 8000, {{1000, "A"}}},
        // B shown for 1250 ms (1200 every 200 ms): saved by the last copy showing it at worst.
        Sequence{"ShownSettleTimeAndOnePeriod", [] { return Slides({{0, "A"}, {3001, "B"}, {4251, "A"}}); }, 250,
                 8000, {{1000, "A"}, {4250, "B"}}},
        Sequence{"ShownSettleTimeAndOnePeriodLater", [] { return Slides({{0, "A"}, {3249, "B"}, {4499, "C"}}); },
                 250, 8000, {{1000, "A"}, {4250, "B"}, {5500, "C"}}},
        Sequence{"ShownSettleTimeAndOnePeriodEvery200ms",
                 [] { return Slides({{0, "A"}, {3001, "B"}, {4201, "A"}}); }, 200, 8000, {{1000, "A"}, {4200, "B"}}},
        Sequence{"NoiseOnEveryFrame", [] { return WithNoise(AThenB()); }, 250, 10000, {{1000, "A"}, {4250, "B"}}},
        // Its label changes after each snapshot: from 9 to 10, and from 99 to 100.
        Sequence{"OwnWindowInTheZone", [] { return WithOwnWindow(Slides({{0, "A"}, {3100, "B"}, {6100, "C"}}), 1, 8); },
                 250, 20000, {{1000, "A"}, {4250, "B"}, {7250, "C"}}},
        Sequence{"OwnWindowInTheZonePast99",
                 [] { return WithOwnWindow(Slides({{0, "A"}, {3100, "B"}, {6100, "C"}}), 1, 98); }, 250, 20000,
                 {{1000, "A"}, {4250, "B"}, {7250, "C"}}},
        Sequence{"OwnWindowInTheZoneAt200Percent",
                 [] { return WithOwnWindow(Slides({{0, "A"}, {3100, "B"}, {6100, "C"}}), 2, 8); }, 250, 20000,
                 {{1000, "A"}, {4250, "B"}, {7250, "C"}}},
        Sequence{"OwnWindowOverOneSlide", [] { return WithOwnWindow(Slides({{0, "A"}}), 1, 1); }, 250, 20000,
                 {{1000, "A"}}},
        Sequence{"Video", Rolling, 250, 10000, {}}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(AutomaticSnapshots, SaveTheSlideAsCopiedNeverABlend) {
    std::vector<Canvas> frames;
    Watch(Fade("A", "B", 3100, 500), 250, 8000, &frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Slide("A"));
    EXPECT_EQ(frames[1], Slide("B"));
}

// The detector driven by hand, for what the watcher tells it besides the pictures.
class Detector : public testing::Test {
protected:
    watch::Action Show(int ms, const std::string& slide) {
        return detector.Observe(milliseconds(ms), Slide(slide).Picture());
    }
    // The slide shown every 250 ms from `fromMs` until before `toMs`; when saved.
    std::vector<int> ShowFor(int fromMs, int toMs, const std::string& slide) {
        std::vector<int> saved;
        const Canvas picture = Slide(slide);
        for (int ms = fromMs; ms < toMs; ms += 250)
            if (detector.Observe(milliseconds(ms), picture.Picture()) == watch::Action::SaveFrame) saved.push_back(ms);
        return saved;
    }
    watch::NewPictureDetector detector;
};

TEST_F(Detector, CountsAManualSnapshotAsSaved) {
    EXPECT_EQ(ShowFor(0, 500, "A"), std::vector<int>{});
    watch::PictureSummary pressed;
    watch::Summarize(Slide("A").Picture(), pressed);
    detector.NoteSaved(std::move(pressed));  // the button, before A has settled
    EXPECT_EQ(ShowFor(500, 3000, "A"), std::vector<int>{});
    EXPECT_EQ(ShowFor(3000, 6000, "B"), std::vector<int>{4000});
    EXPECT_EQ(ShowFor(6000, 9000, "A"), std::vector<int>{});
}

TEST_F(Detector, StartsAfreshAfterForgetting) {
    EXPECT_EQ(ShowFor(0, 2000, "A"), std::vector<int>{1000});
    detector.Forget();  // a new folder: A is not in it
    EXPECT_EQ(ShowFor(2000, 5000, "A"), std::vector<int>{3000});
}

TEST_F(Detector, LetsThePictureSettleAnewAfterAPause) {
    EXPECT_EQ(ShowFor(0, 750, "A"), std::vector<int>{});
    detector.Restart();  // a message box was open from 750 to 5000: what did the zone show?
    EXPECT_EQ(ShowFor(5000, 7000, "A"), std::vector<int>{6000});
    detector.Restart();
    EXPECT_EQ(ShowFor(9000, 12000, "A"), std::vector<int>{});  // still saved
}

TEST_F(Detector, SettlesOnUnchangedZoneWithoutNewCopies) {
    // As when the system tells what was drawn: a copy only after a change.
    EXPECT_EQ(detector.ObserveUnchanged(milliseconds(0)), watch::Action::Wait);  // nothing seen yet
    EXPECT_EQ(Show(100, "A"), watch::Action::Wait);
    EXPECT_EQ(detector.ObserveUnchanged(milliseconds(1099)), watch::Action::Wait);
    EXPECT_EQ(detector.ObserveUnchanged(milliseconds(1100)), watch::Action::SaveFrame);
    EXPECT_EQ(detector.ObserveUnchanged(milliseconds(1350)), watch::Action::Wait);
    EXPECT_EQ(Show(3100, "B"), watch::Action::Wait);
    EXPECT_EQ(detector.ObserveUnchanged(milliseconds(4100)), watch::Action::SaveFrame);
}

TEST_F(Detector, TakesAPictureOfAnotherSizeForAnotherPicture) {
    EXPECT_EQ(ShowFor(0, 2000, "A"), std::vector<int>{1000});
    const Canvas smaller(400, 225, White);
    for (int ms = 2000; ms < 3000; ms += 250)
        EXPECT_EQ(detector.Observe(milliseconds(ms), smaller.Picture()), watch::Action::Wait);
    EXPECT_EQ(detector.Observe(milliseconds(3000), smaller.Picture()), watch::Action::SaveFrame);
}

}  // namespace
