#pragma once
// Live areas: the parts of the zone that keep changing while the rest stays still (a
// speaker's video, a caption band, an embedded animation, a ticker), learned from the
// copies as they come. The comparisons leave them out while they cover a minority of
// the zone; the saved file is still the whole zone (docs/automatic-snapshots.md).
//
// A block has moved at a copy when its sum of luma moved by more than an encoding's
// noise since the copy before. The moves of a copy count for learning when they are
// local: apart from spots that fit in MaxSpotBlocks × MaxSpotBlocks blocks, they form at
// most one group of blocks (at most SpotReach apart), and its bounding rectangle covers
// at most LocalShare of the zone. A slide that changes, fades or scrolls changes its
// title and its text, or the whole zone, at once: its moves are not local. A block that
// moves at two local copies at most LearnWindow apart is live, and stays live until it
// has not moved for ForgetTime. Each group of live blocks (at most SpotReach apart)
// makes a live area, the rectangle that bounds it: the whole inset, the whole band,
// also the blocks inside it that a quiet picture left still. Once the live areas cover
// more than MaxLiveShare of the zone, the zone is a video, and no picture in it counts
// as a slide.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "watch/picture_comparison.h"
#include "watch/picture_summary.h"

namespace watch {

constexpr std::chrono::milliseconds LearnWindow{6000};
constexpr std::chrono::milliseconds ForgetTime{10000};
// As fractions of the zone's blocks: a minority of it.
constexpr std::uint32_t LocalShareNumerator = 1, LocalShareDenominator = 2;
constexpr std::uint32_t MaxLiveShareNumerator = 1, MaxLiveShareDenominator = 2;

class LiveAreas {
public:
    // A copy summarised as `latest`, made at `now`, and the copy before it.
    void Look(std::chrono::milliseconds now, const PictureSummary& previous, const PictureSummary& latest);
    // A look at `now` that gave no copy to compare with the one before: nothing was
    // drawn, or what came before is unknown.
    void Pass(std::chrono::milliseconds now);
    // Nothing is live any more: a new zone.
    void Forget();

    // The live areas, as rectangles of blocks; none while the zone is a video.
    std::span<const BlockRect> Areas() const;
    // Whether the live areas cover more than MaxLiveShare of the zone.
    bool CoverTheZone() const { return video_; }

private:
    void Resize(const PictureSummary& picture);
    void RecordLocalMoves(std::int64_t at);
    void Move(std::size_t block, std::int64_t at);
    void ForgetStill(std::int64_t now);
    void BoundLiveBlocks(std::int64_t now);

    // How far a block moved at the look under way.
    static constexpr std::uint8_t Slightly = 1, Strongly = 2;

    std::uint32_t width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    static constexpr std::int64_t Never = INT64_MIN / 2;
    std::vector<std::int64_t> lastMove_;  // by block, in ms
    std::vector<std::uint8_t> live_;
    std::vector<std::uint8_t> moved_;  // at the look under way, outside the live areas: Slightly, Strongly
    std::vector<BlockRect> areas_;
    bool video_ = false;
};

}  // namespace watch
