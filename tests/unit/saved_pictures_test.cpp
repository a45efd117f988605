// The memory of saved pictures: the newest whole, the older coarse, all within a bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_zone.h"
#include "watch/saved_pictures.h"

namespace {

using watchtest::Canvas;

watch::PictureSummary SummaryOf(const Canvas& canvas) {
    watch::PictureSummary summary;
    watch::Summarize(canvas.Picture(), summary);
    return summary;
}

// A chart of its own for each number: eight bars whose heights are its digits in
// base four.
Canvas Numbered(int number) {
    Canvas slide = watchtest::Slide("C");
    for (int bar = 0; bar < 8; ++bar) {
        const int height = 20 + 25 * (number >> (2 * bar) & 3);
        slide.Fill(300 + 36 * bar, 300 - height, 24, height, watchtest::TitleBar);
    }
    return slide;
}

// A picture saved long ago, compared on its coarse summary alone, is still told from a
// new one, and still found when it comes back.
TEST(SavedPictures, TellOldPicturesFromNewOnesOnTheirCoarseSummary) {
    watch::SavedPictures saved;
    saved.Add(SummaryOf(watchtest::Slide("A")));
    for (int number = 0; number < 2 * static_cast<int>(watch::RecentSaved); ++number)
        saved.Add(SummaryOf(Numbered(number)));
    EXPECT_TRUE(saved.Hold(SummaryOf(watchtest::Slide("A")), {}));
    Canvas noisy = watchtest::Slide("A");
    noisy.AddNoise(5, 3);
    EXPECT_TRUE(saved.Hold(SummaryOf(noisy), {}));
    EXPECT_FALSE(saved.Hold(SummaryOf(watchtest::Slide("A+line")), {}));
    EXPECT_FALSE(saved.Hold(SummaryOf(watchtest::Slide("B")), {}));
    EXPECT_TRUE(saved.Hold(SummaryOf(Numbered(3)), {}));
    EXPECT_FALSE(saved.Hold(SummaryOf(Numbered(255)), {}));
    // A clock's minutes changed beside it: a spot, at the coarse scale too.
    Canvas withClock = watchtest::Slide("A");
    withClock.Text(560, 336, U"11:00", watchtest::Ink);
    Canvas clockBefore = watchtest::Slide("A");
    clockBefore.Text(560, 336, U"10:59", watchtest::Ink);
    saved.Add(SummaryOf(clockBefore));
    for (int number = 0; number < static_cast<int>(watch::RecentSaved); ++number)
        saved.Add(SummaryOf(Numbered(number)));
    EXPECT_TRUE(saved.Hold(SummaryOf(withClock), {}));
}

// A day of snapshots of a 1920 × 1080 zone: the oldest coarse summaries go once they
// take SavedCoarseBudget, the newest stay.
TEST(SavedPictures, KeepWithinTheirBound) {
    watch::SavedPictures saved;
    watch::PictureSummary picture;
    picture.Width = 1920;
    picture.Height = 1080;
    picture.Columns = 240;
    picture.Rows = 135;
    picture.Blocks.resize(std::size_t{240} * 135);
    // Blocks of noise drawn from the picture's number: every picture unlike the others.
    const auto paint = [&](int number) {
        std::uint32_t state = static_cast<std::uint32_t>(number) * 2654435761u + 1;
        for (std::uint16_t& block : picture.Blocks) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            block = static_cast<std::uint16_t>(state % 16000);
        }
    };
    const std::size_t wholeBytes = sizeof picture + picture.Blocks.size() * 2;
    const std::size_t bound = watch::SavedCoarseBudget + watch::RecentSaved * wholeBytes;
    constexpr int Pictures = 8000;
    for (int number = 0; number < Pictures; ++number) {
        paint(number);
        saved.Add(picture);
        ASSERT_LE(saved.Bytes(), bound) << number;
    }
    EXPECT_LT(saved.Count(), std::size_t{Pictures});
    EXPECT_GT(saved.Count(), std::size_t{5000});  // a long day of slides at 1920 × 1080
    paint(Pictures - 1);
    EXPECT_TRUE(saved.Hold(picture, {}));
    paint(Pictures - 100);
    EXPECT_TRUE(saved.Hold(picture, {}));  // on its coarse summary
    paint(0);
    EXPECT_FALSE(saved.Hold(picture, {}));  // forgotten
}

}  // namespace
