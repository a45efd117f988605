// What the automatic snapshots save: scripted sequences of pictures in the zone,
// watched on virtual time, and what the detector decided to save, when.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "encoded_frames.h"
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

// A lecture: slides A, B, A again and C, four seconds each.
Scene Lecture() { return Slides({{0, "A"}, {4000, "B"}, {8000, "A"}, {12000, "C"}}); }

// Live captions, a new one every 1.7 to 2.7 s, none at a change of slide.
Scene WithLiveCaptions(Scene scene) {
    return WithCaptions(std::move(scene), {{0, U"Bonjour a tous"},
                                           {1700, U"Aujourd'hui, les diapositives"},
                                           {3900, U"Commencons"},
                                           {6300, U"Regardez la zone"},
                                           {8200, U"Puis attendez"},
                                           {10900, U"Une seconde suffit"},
                                           {12600, U"Et voila le resultat"},
                                           {14800, U"Merci"}});
}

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
        Sequence{"Video", Rolling, 250, 10000, {}},
        // A speaker's video in a corner the whole time: left out once it has moved at
        // two copies, so that each slide settles and only new slides are saved.
        Sequence{"SpeakerVideoOfNoise", [] { return WithVideo(Lecture(), Inset, Footage::Noise); }, 250, 16000,
                 {{1250, "A"}, {5000, "B"}, {13000, "C"}}},
        Sequence{"SpeakerVideoMoving", [] { return WithVideo(Lecture(), Inset, Footage::Moving); }, 250, 16000,
                 {{1250, "A"}, {5000, "B"}, {13000, "C"}}},
        Sequence{"CaptionBand", [] { return WithLiveCaptions(Lecture()); }, 250, 16000,
                 {{1000, "A"}, {2750, "A"}, {5000, "B"}, {13000, "C"}}},
        Sequence{"SpeakerVideoAndCaptions",
                 [] { return WithLiveCaptions(WithVideo(Lecture(), InsetAboveCaptions, Footage::Moving)); }, 250, 16000,
                 {{1250, "A"}, {2750, "A"}, {5000, "B"}, {13000, "C"}}},
        // Appearing before B has settled, it holds B back until it is left out.
        Sequence{"SpeakerVideoAppearsOnB", [] { return WithVideo(Lecture(), Inset, Footage::Noise, 4500); }, 250,
                 16000, {{1000, "A"}, {5500, "B"}, {13000, "C"}}},
        Sequence{"SpeakerVideoAppearsOnceBIsSaved", [] { return WithVideo(Lecture(), Inset, Footage::Moving, 5500); },
                 250, 16000, {{1000, "A"}, {5000, "B"}, {13000, "C"}}},
        Sequence{"SpeakerVideoLeavesDuringB", [] { return WithVideo(Lecture(), Inset, Footage::Noise, 0, 6000); },
                 250, 24000, {{1250, "A"}, {5000, "B"}, {13000, "C"}}},
        // The video stops with B; paused there ForgetTime later, it is part of the slide.
        Sequence{"AreaStillLongEnoughCountsAgain",
                 [] {
                     const Scene played = WithVideo(Slides({{0, "A"}, {4000, "B"}}), Inset, Footage::Moving, 0, 4000);
                     return WithVideo(played, Inset, Footage::Paused, 16000);
                 },
                 250, 20000, {{1250, "A"}, {5000, "B"}, {17000, "B"}}},
        // A video over most of the zone, or all of it, is never a slide.
        Sequence{"PictureInPictureOverMostOfTheZone",
                 [] { return WithVideo(Lecture(), {40, 30, 560, 300}, Footage::Moving); }, 250, 16000, {}},
        Sequence{"ZoneAllVideo", [] { return WithVideo(Lecture(), {0, 0, 640, 360}, Footage::Noise); }, 250, 16000,
                 {}},
        // Two videos under the slide's title, learned one after the other, each on less
        // than half of the zone, together on most of it: once both are known, the title
        // left is too little to be the picture.
        Sequence{"TwoVideosLearnedInTurnOverMostOfTheZone",
                 [] {
                     return WithVideo(WithVideo(Lecture(), {0, 120, 300, 240}, Footage::Noise), {340, 120, 300, 240},
                                      Footage::Noise, 2000);
                 },
                 250, 16000, {{1250, "A"}}},
        // Blank screens between slides are no slides, nor with noise over them.
        Sequence{"BlackBetweenSlides",
                 [] {
                     return OneAfterAnother({{0, Slides({{0, "A"}})},
                                             {3100, WithNoise(Blank("black", Black))},
                                             {6100, Slides({{0, "B"}})}});
                 },
                 250, 10000, {{1000, "A"}, {7250, "B"}}},
        Sequence{"WhitePageBeforeTheNext",
                 [] {
                     return OneAfterAnother(
                         {{0, Slides({{0, "A"}})}, {3100, Blank("white", White)}, {6100, Slides({{0, "B"}})}});
                 },
                 250, 10000, {{1000, "A"}, {7250, "B"}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(AutomaticSnapshots, SaveTheSlideAsCopiedNeverABlend) {
    std::vector<Canvas> frames;
    Watch(Fade("A", "B", 3100, 500), 250, 8000, &frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Slide("A"));
    EXPECT_EQ(frames[1], Slide("B"));
}

// Saved with the speaker's video in its corner, each file is the whole zone as copied,
// and the slide exactly outside the video.
TEST(AutomaticSnapshots, SaveTheWholeZoneWithItsLiveAreaAsCopied) {
    std::vector<Canvas> frames;
    const Scene scene = WithVideo(Lecture(), Inset, Footage::Moving);
    const std::vector<Saved> saved = Watch(scene, 250, 16000, &frames);
    ASSERT_EQ(frames.size(), saved.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], scene({saved[i].ms, static_cast<int>(i)}).canvas) << saved[i];
        EXPECT_TRUE(frames[i].SameOutside(Slide(saved[i].shows), Inset.left, Inset.top, Inset.width, Inset.height))
            << saved[i];
        EXPECT_FALSE(frames[i] == Slide(saved[i].shows)) << saved[i];
    }
}

// A player shows the slide encoded: paused on its first frame, then playing (the frames
// after the next keyframe), then another quality of the stream, then the slide with one
// more bullet; each frame from its time on, a copy every 250 ms.
struct EncodedShow {
    std::string name;
    std::vector<std::pair<int, std::string>> frames;
    std::vector<int> saved;
};

void PrintTo(const EncodedShow& show, std::ostream* out) { *out << show.name; }

class EncodedSlides : public testing::TestWithParam<EncodedShow> {};

TEST_P(EncodedSlides, AreSavedOncePerSlideWhateverTheEncoding) {
    std::map<std::string, Canvas> fixtures;
    for (const auto& [from, name] : GetParam().frames) fixtures.emplace(name, EncodedFrame(name));
    watch::NewPictureDetector detector;
    std::vector<int> saved;
    for (int ms = 0; ms < 9000; ms += 250) {
        std::string shown;
        for (const auto& [from, name] : GetParam().frames)
            if (ms >= from) shown = name;
        if (detector.Observe(milliseconds(ms), fixtures.at(shown).Picture()) == watch::Action::SaveFrame)
            saved.push_back(ms);
    }
    EXPECT_EQ(saved, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Player, EncodedSlides,
    testing::Values(EncodedShow{"PausedThenPlayed", {{0, "encoded_a_first"}, {3000, "encoded_a_playing"}}, {1000}},
                    EncodedShow{"QualityChanged", {{0, "encoded_a_first"}, {3000, "encoded_a_crf23"}}, {1000}},
                    // Played from the start: the step at the keyframe does not hold A back.
                    EncodedShow{"KeyframeWhileSettling", {{0, "encoded_a_first"}, {500, "encoded_a_playing"}}, {1000}},
                    EncodedShow{"OneMoreBullet", {{0, "encoded_a_first"}, {3000, "encoded_a_word"}}, {1000, 4000}},
                    EncodedShow{"OneWordOfALine",
                                {{0, "encoded_a_playing"}, {3000, "encoded_a_line"}, {6000, "encoded_a_crf23"}},
                                {1000, 4000}}),
    [](const testing::TestParamInfo<EncodedShow>& info) { return info.param.name; });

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
    detector.NoteSaved(pressed);  // the button, before A has settled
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
    Canvas smaller(400, 225, White);  // not of one colour: that would be no slide
    smaller.Text(20, 20, U"Plus petit", Ink);
    for (int ms = 2000; ms < 3000; ms += 250)
        EXPECT_EQ(detector.Observe(milliseconds(ms), smaller.Picture()), watch::Action::Wait);
    EXPECT_EQ(detector.Observe(milliseconds(3000), smaller.Picture()), watch::Action::SaveFrame);
}

}  // namespace
