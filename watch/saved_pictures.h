#pragma once
// The pictures saved into the current folder, kept in a bounded, smaller form for
// telling whether a settled picture is one of them (docs/automatic-snapshots.md, The
// memory of saved pictures).
//
// The RecentSaved newest keep their whole summary, and are compared as any two
// pictures are (ShowSamePicture). Every saved picture also keeps a coarse summary, one
// mean luma a byte for each CoarseBlocks × CoarseBlocks summary blocks (16 × 16
// pixels): 1/8 of the summary, 1/256 of the picture. The older pictures are compared
// on it alone, with the same rule at that scale: their coarse blocks changed by more
// than CoarseEncodingLevels, grown through those next to them changed by more than
// CoarseNoiseLevels, form at most MaxSpots spots, each fitting in CoarseSpotBlocks ×
// CoarseSpotBlocks coarse blocks, which holds any spot of the whole summary. The
// coarse summaries take at most SavedCoarseBudget bytes: past that, the oldest are
// forgotten, and those pictures may be saved once more.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "watch/picture_comparison.h"
#include "watch/picture_summary.h"

namespace watch {

constexpr std::size_t RecentSaved = 16;
constexpr std::uint32_t CoarseBlocks = 2;
constexpr std::uint32_t CoarseSpotBlocks = 4;
// A coarse block's mean, rounded, moves by at most 4.1 levels between two encodings of
// a slide (measured: libx264 at CRF 23, 30 and 35, keyframe against later frames), and
// by 1 more between two roundings; a screen's noise by at most NoiseLevels and 1.
constexpr std::uint32_t CoarseEncodingLevels = 6;
constexpr std::uint32_t CoarseNoiseLevels = NoiseLevels + 1;
constexpr std::size_t SavedCoarseBudget = std::size_t{48} << 20;

// One mean luma (0 to 255, rounded) for each CoarseBlocks × CoarseBlocks blocks.
struct CoarseSummary {
    std::uint32_t Width = 0, Height = 0;   // of the picture, in pixels
    std::uint32_t Columns = 0, Rows = 0;   // of coarse blocks
    std::vector<std::uint8_t> Means;
};

CoarseSummary Coarsen(const PictureSummary& picture);
// The coarse form of ShowSamePicture with Tolerance::Encoding: coarse blocks that hold
// a block of `leftOut` are left out.
bool ShowSameCoarsePicture(const CoarseSummary& a, const CoarseSummary& b, std::span<const BlockRect> leftOut = {});

class SavedPictures {
public:
    void Add(const PictureSummary& picture);
    // Whether `picture` is the same as one of the saved pictures, leaving out `leftOut`.
    bool Hold(const PictureSummary& picture, std::span<const BlockRect> leftOut) const;
    void Clear();
    // The bytes that the summaries kept take.
    std::size_t Bytes() const;
    std::size_t Count() const { return coarse_.size(); }

private:
    std::deque<PictureSummary> recent_;  // the newest last
    std::deque<CoarseSummary> coarse_;   // of every picture kept, the newest last
    std::size_t coarseBytes_ = 0;
};

}  // namespace watch
