#pragma once
// When two summaries show the same picture.
//
// A block has changed when its sum of luma moved by more than a tolerance. Noise of at
// most NoiseLevels levels on every channel of every pixel (whatever its pattern) moves
// no pixel's luma by more than that, so no block's sum by more than
// BlockThreshold(Tolerance::Noise); one pixel of text appearing or going does. Two
// encodings of the same picture by a video codec (a player paused on a keyframe, then
// playing; another quality of a stream) differ by more on the edges of text, but move
// no block's mean by more than EncodingLevels, while a new word moves some of its
// blocks by far more (docs/automatic-snapshots.md gives the measures).
//
// Two pictures are the same when their changed blocks are no more than a few spots of
// the size of a screen's small moving parts: a text caret, a clock's digits, a busy
// spinner, the number on Orbalise's own window. Changed blocks belong to one spot when
// they are at most SpotReach blocks apart across and down, so that the gaps between
// the letters and words of a line do not cut it into spots. Each spot must fit in
// MaxSpotBlocks × MaxSpotBlocks blocks, and there may be at most MaxSpots of them. So a
// change that fits in a square of 41 pixels is always one spot, and a change more than
// 48 pixels across or down, with no gap of 16 pixels or more, never is: one line of
// ten characters of a 12-pixel font is not.
//
// Blocks of the live areas given (watch/live_areas.h) are left out.

#include <algorithm>
#include <cstdint>
#include <span>

#include "watch/picture_summary.h"

namespace watch {

constexpr std::uint32_t NoiseLevels = 3;
constexpr std::uint32_t EncodingLevels = 10;
constexpr std::uint32_t SpotReach = 2;
constexpr std::uint32_t MaxSpotBlocks = 6;
constexpr std::uint32_t MaxSpots = 4;

enum class Tolerance {
    Noise,     // NoiseLevels a block: any noise of that many levels on each pixel
    Encoding,  // EncodingLevels a block: the same picture encoded twice by a video codec
};

constexpr std::uint32_t BlockThreshold(Tolerance tolerance) {
    return (tolerance == Tolerance::Noise ? NoiseLevels : EncodingLevels) * BlockSize * BlockSize;
}

// Blocks from (Left, Top) to (Right, Bottom), the last two excluded.
struct BlockRect {
    std::uint32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Holds(std::uint32_t column, std::uint32_t row) const {
        return column >= Left && column < Right && row >= Top && row < Bottom;
    }
    std::uint32_t Blocks() const { return (Right - Left) * (Bottom - Top); }
    friend bool operator==(const BlockRect&, const BlockRect&) = default;
};

// Whether block (`column`, `row`) lies in any of `rects`.
inline bool AnyHolds(std::span<const BlockRect> rects, std::uint32_t column, std::uint32_t row) {
    return std::any_of(rects.begin(), rects.end(), [&](const BlockRect& r) { return r.Holds(column, row); });
}

// True when `a` and `b` summarise pictures of the same size whose changed blocks
// outside `leftOut` form at most MaxSpots spots, each fitting in MaxSpotBlocks ×
// MaxSpotBlocks blocks. Within an encoding's noise, a spot is the blocks beyond it
// grown through the blocks around them beyond a screen's noise (watch/spots.h).
bool ShowSamePicture(const PictureSummary& a, const PictureSummary& b, Tolerance tolerance,
                     std::span<const BlockRect> leftOut = {});

// True when every block outside `leftOut` has the same mean luma within the noise
// bound: a picture of one colour (a black screen between slides, a blank page).
bool ShowsOneColour(const PictureSummary& picture, std::span<const BlockRect> leftOut = {});

}  // namespace watch
