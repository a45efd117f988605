// The summary of a picture, and when two summaries show the same picture.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "encoded_frames.h"
#include "test_canvas.h"
#include "watch/picture_comparison.h"
#include "watch/picture_summary.h"

namespace {

using watchtest::Canvas;
using watchtest::White;
using watch::Tolerance;

// Each block's sum of (red + 2 × green + blue) / 4, pixel by pixel.
std::vector<std::uint16_t> ReferenceBlocks(const watch::Picture& picture) {
    const std::uint32_t columns = (picture.Width + 7) / 8, rows = (picture.Height + 7) / 8;
    std::vector<std::uint32_t> sums(std::size_t{columns} * rows);
    for (std::uint32_t y = 0; y < picture.Height; ++y)
        for (std::uint32_t x = 0; x < picture.Width; ++x) {
            const std::uint8_t* pixel = picture.TopRow + static_cast<std::ptrdiff_t>(y) * picture.Stride + 4 * x;
            sums[y / 8 * columns + x / 8] += pixel[0] + 2u * pixel[1] + pixel[2];
        }
    std::vector<std::uint16_t> blocks;
    for (std::uint32_t sum : sums) blocks.push_back(static_cast<std::uint16_t>(sum / 4));
    return blocks;
}

struct SummaryCase {
    std::uint32_t width, height;
    bool bottomUp;
    std::uint32_t padding;  // bytes after each row
};

class Summaries : public testing::TestWithParam<SummaryCase> {};

TEST_P(Summaries, AreEachBlocksSumOfLumaWhateverTheLayout) {
    const auto [width, height, bottomUp, padding] = GetParam();
    const std::size_t rowBytes = 4 * std::size_t{width} + padding;
    std::vector<std::uint8_t> memory(rowBytes * height);
    std::mt19937 random(width * 31 + height);
    for (auto& byte : memory) byte = static_cast<std::uint8_t>(random());
    watch::Picture picture{width, height, memory.data(), static_cast<std::ptrdiff_t>(rowBytes)};
    if (bottomUp) {
        picture.TopRow = memory.data() + rowBytes * (height - 1);
        picture.Stride = -picture.Stride;
    }
    watch::PictureSummary summary;
    watch::Summarize(picture, summary);
    std::vector<std::uint16_t> expected = ReferenceBlocks(picture);
    EXPECT_EQ(summary.Columns, (width + 7) / 8);
    EXPECT_EQ(summary.Rows, (height + 7) / 8);
    EXPECT_EQ(summary.Blocks, expected);

    // The unused byte of each pixel is never read: other values there change nothing.
    for (std::size_t i = 3; i < memory.size(); i += 4) memory[i] = static_cast<std::uint8_t>(~memory[i]);
    watch::PictureSummary again;
    watch::Summarize(picture, again);
    EXPECT_EQ(again.Blocks, summary.Blocks);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Summaries,
                         testing::Values(SummaryCase{1, 1, false, 0}, SummaryCase{16, 16, false, 0},
                                         SummaryCase{15, 17, false, 0}, SummaryCase{33, 47, true, 0},
                                         SummaryCase{100, 3, false, 12}, SummaryCase{64, 32, true, 4}));

TEST(Summaries, OfWhiteReachTheLargestSumWithoutWrappingAround) {
    const Canvas white(20, 10, White);
    watch::PictureSummary summary;
    watch::Summarize(white.Picture(), summary);
    // 8 × 8, 4 × 8, 8 × 2 and 4 × 2 pixels of luma 255.
    EXPECT_EQ(summary.Blocks, (std::vector<std::uint16_t>{16320, 16320, 8160, 4080, 4080, 2040}));
}

// Whether two canvases show the same picture, by their summaries.
bool Same(const Canvas& a, const Canvas& b, watch::Tolerance tolerance = watch::Tolerance::Noise) {
    watch::PictureSummary first, second;
    watch::Summarize(a.Picture(), first);
    watch::Summarize(b.Picture(), second);
    return watch::ShowSamePicture(first, second, tolerance);
}

TEST(SamePicture, SurvivesAnyNoiseOfThreeLevelsButNotABrightnessShiftOfFour) {
    for (watchtest::Color background : {watchtest::White, watchtest::Black, watchtest::Color{128, 128, 128}}) {
        Canvas clean(320, 180, background);
        clean.Text(20, 20, U"Texte sous le bruit", watchtest::Ink);
        Canvas noisy = clean, otherNoise = clean;
        noisy.AddNoise(1, 3);
        otherNoise.AddNoise(2, 3);
        EXPECT_TRUE(Same(clean, clean));
        EXPECT_TRUE(Same(clean, noisy));
        EXPECT_TRUE(Same(noisy, otherNoise));
    }
    // The noise at its worst: every pixel three levels darker, or lighter.
    const Canvas grey(320, 180, {100, 100, 100});
    EXPECT_TRUE(Same(grey, Canvas(320, 180, {97, 97, 97})));
    EXPECT_TRUE(Same(grey, Canvas(320, 180, {103, 103, 103})));
    EXPECT_FALSE(Same(grey, Canvas(320, 180, {104, 104, 104})));
    // Three levels on a single channel count as less: luma weighs the channels.
    EXPECT_TRUE(Same(grey, Canvas(320, 180, {100, 104, 100})));
}

TEST(SamePicture, WithinAnEncodingsNoiseSurvivesABrightnessShiftOfTenButNotEleven) {
    const Canvas grey(320, 180, {100, 100, 100});
    EXPECT_TRUE(Same(grey, Canvas(320, 180, {90, 90, 90}), Tolerance::Encoding));
    EXPECT_TRUE(Same(grey, Canvas(320, 180, {110, 110, 110}), Tolerance::Encoding));
    EXPECT_FALSE(Same(grey, Canvas(320, 180, {111, 111, 111}), Tolerance::Encoding));
}

// Frames of real encodes (tests/unit/fixtures/): the same slide encoded twice differs by
// more than a screen's noise, in more places than a few spots, but by less than an
// encoding's; one more bullet, or one word of a line changed, by more.
TEST(SamePicture, TakesTwoEncodingsOfASlideForTheSameButNotOneNewWord) {
    const Canvas first = watchtest::EncodedFrame("encoded_a_first");
    const Canvas playing = watchtest::EncodedFrame("encoded_a_playing");
    const Canvas otherQuality = watchtest::EncodedFrame("encoded_a_crf23");
    EXPECT_FALSE(Same(first, playing, Tolerance::Noise));
    EXPECT_TRUE(Same(first, playing, Tolerance::Encoding));
    EXPECT_TRUE(Same(first, otherQuality, Tolerance::Encoding));
    EXPECT_TRUE(Same(playing, otherQuality, Tolerance::Encoding));
    for (const char* changed : {"encoded_a_word", "encoded_a_line"})
        for (const Canvas* encoded : {&first, &playing, &otherQuality})
            EXPECT_FALSE(Same(*encoded, watchtest::EncodedFrame(changed), Tolerance::Encoding)) << changed;
}

TEST(SamePicture, NeedsTheSameSize) {
    EXPECT_FALSE(Same(Canvas(320, 180, White), Canvas(320, 176, White)));
    EXPECT_FALSE(Same(Canvas(320, 180, White), Canvas(336, 180, White)));
}

using Painter = std::function<void(Canvas&, int x, int y)>;

// A white canvas painted by `before` and by `after` at each of the 8 × 8 places a
// picture can take against the blocks, compared with either tolerance.
void ExpectAtEveryAlignment(bool same, const Painter& before, const Painter& after) {
    for (Tolerance tolerance : {Tolerance::Noise, Tolerance::Encoding})
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx) {
                Canvas first(200, 120, White), second(200, 120, White);
                before(first, 32 + dx, 32 + dy);
                after(second, 32 + dx, 32 + dy);
                ASSERT_EQ(Same(first, second, tolerance), same)
                    << "at " << dx << ", " << dy << (tolerance == Tolerance::Noise ? " (noise)" : " (encoding)");
            }
}

const Painter Nothing = [](Canvas&, int, int) {};

Painter Block(int width, int height) {
    return [=](Canvas& c, int x, int y) { c.Fill(x, y, width, height, watchtest::Black); };
}

Painter Text(std::u32string text, int scale = 1) {
    return [=](Canvas& c, int x, int y) { c.Text(x, y, text, watchtest::Ink, scale); };
}

TEST(SamePicture, ToleratesASmallChangeWhereverItFalls) {
    ExpectAtEveryAlignment(true, Nothing, Block(2, 16));   // a caret
    ExpectAtEveryAlignment(true, Nothing, Block(16, 16));  // a spinner
    ExpectAtEveryAlignment(true, Nothing, Block(41, 41));  // the largest always one spot
    // A clock a minute later: the hours' tens and the colon stay, three digits change.
    ExpectAtEveryAlignment(true, Text(U"10:59"), Text(U"11:00"));
    // Orbalise's own window one snapshot later, at 96 DPI and at 200 %.
    ExpectAtEveryAlignment(true, Text(U"Cliché n°99"), Text(U"Cliché n°100"));
    ExpectAtEveryAlignment(true, Text(U"Cliché n°99", 2), Text(U"Cliché n°100", 2));
}

TEST(SamePicture, NeverTakesALargerChangeForASmallOne) {
    ExpectAtEveryAlignment(false, Nothing, Block(49, 1));
    ExpectAtEveryAlignment(false, Nothing, Block(1, 49));
    ExpectAtEveryAlignment(false, Nothing, Text(U"Resumons"));
    ExpectAtEveryAlignment(false, Nothing, Text(U"Conclusion"));
    // A word replaced by another with much the same amount of ink.
    ExpectAtEveryAlignment(false, Text(U"Conclusion"), Text(U"Hypotheses"));
}

TEST(SamePicture, ToleratesFourSpotsButNotFive) {
    const Canvas before(320, 180, White);
    Canvas after = before;
    const int places[][2] = {{8, 8}, {100, 20}, {200, 90}, {40, 140}, {290, 150}};
    for (int spot = 0; spot < 5; ++spot) {
        EXPECT_TRUE(Same(before, after)) << spot << " spots";
        after.Fill(places[spot][0], places[spot][1], 20, 20, watchtest::Black);
    }
    EXPECT_FALSE(Same(before, after)) << "5 spots";
}

TEST(SamePicture, JoinsChangesLessThan16PixelsApartIntoOneSpot) {
    // Four marks of 3 × 9 pixels in a row, like the strokes of letters: 14 pixels apart
    // they are one spot 54 pixels wide; 37 pixels apart, four spots.
    const Canvas before(320, 120, White);
    Canvas close = before, apart = before;
    for (int mark = 0; mark < 4; ++mark) {
        close.Fill(32 + 17 * mark, 40, 3, 9, watchtest::Black);
        apart.Fill(32 + 40 * mark, 40, 3, 9, watchtest::Black);
    }
    EXPECT_FALSE(Same(before, close));
    EXPECT_TRUE(Same(before, apart));
}

}  // namespace
