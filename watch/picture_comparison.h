#pragma once
// When two summaries show the same picture.
//
// A block has changed when its sum of luma moved by more than noise can move it: noise
// of at most NoiseLevels levels on every channel of every pixel (a video's compression,
// whatever its pattern) moves no pixel's luma by more than that, so no block's sum by
// more than BlockChangeThreshold; one pixel of text appearing or going does.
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

#include <cstdint>

#include "watch/picture_summary.h"

namespace watch {

constexpr std::uint32_t NoiseLevels = 3;
constexpr std::uint32_t BlockChangeThreshold = NoiseLevels * BlockSize * BlockSize;
constexpr std::uint32_t SpotReach = 2;
constexpr std::uint32_t MaxSpotBlocks = 6;
constexpr std::uint32_t MaxSpots = 4;

// True when `a` and `b` summarise pictures of the same size whose changed blocks form
// at most MaxSpots spots, each fitting in MaxSpotBlocks × MaxSpotBlocks blocks.
bool ShowSamePicture(const PictureSummary& a, const PictureSummary& b);

}  // namespace watch
