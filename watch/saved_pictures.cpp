/*
 * Keeps the summaries of saved pictures and tells whether a new picture matches one of them. Hold
 * compares the newest RecentSaved whole summaries first, then the coarse summaries of the older
 * pictures. Add pushes both forms and drops the oldest coarse ones while coarseBytes_ exceeds
 * SavedCoarseBudget, always keeping at least one. coarseBytes_ is the running sum of BytesOf over
 * coarse_, so it must change with every push or pop.
 */
#include "watch/saved_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "watch/spots.h"

namespace watch {

namespace {

// Rounds up: 5 summary columns give 2 + 1 = 3 coarse columns.
std::uint32_t Across(std::uint32_t blocks) { return blocks / CoarseBlocks + (blocks % CoarseBlocks != 0); }

// Tests overlap with right and bottom edges excluded: coarse column c covers summary columns 2c
// and 2c + 1.
bool MeetsCoarseBlock(const BlockRect& r, std::uint32_t column, std::uint32_t row) {
    return r.Left < (column + 1) * CoarseBlocks && column * CoarseBlocks < r.Right &&
           r.Top < (row + 1) * CoarseBlocks && row * CoarseBlocks < r.Bottom;
}

// Counts capacity, which is the memory actually held. Means holds bytes, so no size factor is
// needed.
std::size_t BytesOf(const CoarseSummary& coarse) { return sizeof coarse + coarse.Means.capacity(); }
std::size_t BytesOf(const PictureSummary& picture) {
    return sizeof picture + picture.Blocks.capacity() * sizeof picture.Blocks[0];
}

}  // namespace

CoarseSummary Coarsen(const PictureSummary& picture) {
    CoarseSummary coarse{picture.Width, picture.Height, Across(picture.Columns), Across(picture.Rows), {}};
    coarse.Means.reserve(std::size_t{coarse.Columns} * coarse.Rows);
    for (std::uint32_t row = 0; row < coarse.Rows; ++row)
        for (std::uint32_t column = 0; column < coarse.Columns; ++column) {
            std::uint32_t sum = 0, pixels = 0;
            // Coarse blocks on the right or bottom edge may hold only one summary block across or
            // down.
            const std::uint32_t bottom = std::min(picture.Rows, (row + 1) * CoarseBlocks);
            const std::uint32_t right = std::min(picture.Columns, (column + 1) * CoarseBlocks);
            for (std::uint32_t y = row * CoarseBlocks; y < bottom; ++y)
                for (std::uint32_t x = column * CoarseBlocks; x < right; ++x) {
                    sum += picture.Blocks[std::size_t{y} * picture.Columns + x];
                    // Counts true pixels because edge blocks are cut short. The sum stays below 4
                    // × 16320, which fits in 32 bits.
                    pixels += PixelsAcross(picture.Width, x) * PixelsAcross(picture.Height, y);
                }
            // Rounds to nearest: a sum of 10000 over 256 pixels gives (10000 + 128) / 256 = 39.
            coarse.Means.push_back(static_cast<std::uint8_t>((sum + pixels / 2) / pixels));
        }
    return coarse;
}

bool ShowSameCoarsePicture(const CoarseSummary& a, const CoarseSummary& b, std::span<const BlockRect> leftOut) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    // Returns 0 for changes within noise or blocks meeting leftOut, so FormFewSmallSpots never
    // counts them.
    const auto changed = [&](std::uint32_t column, std::uint32_t row) -> std::uint32_t {
        const std::size_t i = std::size_t{row} * a.Columns + column;
        const auto moved = static_cast<std::uint32_t>(std::abs(int{a.Means[i]} - int{b.Means[i]}));
        if (moved <= CoarseNoiseLevels) return 0;
        return std::any_of(leftOut.begin(), leftOut.end(),
                           [&](const BlockRect& r) { return MeetsCoarseBlock(r, column, row); })
                   ? 0
                   : moved;
    };
    return FormFewSmallSpots(a.Columns, a.Rows, changed,
                             {CoarseNoiseLevels, CoarseEncodingLevels, 1, CoarseSpotBlocks, MaxSpots});
}

void SavedPictures::Add(const PictureSummary& picture) {
    // recent_ holds the RecentSaved newest summaries, while coarse_ keeps every picture, the
    // recent ones included.
    recent_.push_back(picture);
    if (recent_.size() > RecentSaved) recent_.pop_front();
    coarse_.push_back(Coarsen(picture));
    coarseBytes_ += BytesOf(coarse_.back());
    while (coarseBytes_ > SavedCoarseBudget && coarse_.size() > 1) {
        coarseBytes_ -= BytesOf(coarse_.front());
        coarse_.pop_front();
    }
}

bool SavedPictures::Hold(const PictureSummary& picture, std::span<const BlockRect> leftOut) const {
    for (auto saved = recent_.rbegin(); saved != recent_.rend(); ++saved)
        if (ShowSamePicture(*saved, picture, Tolerance::Encoding, leftOut)) return true;
    if (coarse_.size() <= recent_.size()) return false;
    const CoarseSummary coarse = Coarsen(picture);
    // Skips the newest coarse entries, since those pictures were already compared in full above.
    const auto older = coarse_.rbegin() + static_cast<std::ptrdiff_t>(recent_.size());
    return std::any_of(older, coarse_.rend(),
                       [&](const CoarseSummary& saved) { return ShowSameCoarsePicture(saved, coarse, leftOut); });
}

void SavedPictures::Clear() {
    recent_.clear();
    coarse_.clear();
    coarseBytes_ = 0;
}

std::size_t SavedPictures::Bytes() const {
    std::size_t bytes = coarseBytes_;
    for (const PictureSummary& picture : recent_) bytes += BytesOf(picture);
    return bytes;
}

}  // namespace watch
