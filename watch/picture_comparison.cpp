#include "watch/picture_comparison.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace watch {

namespace {

// More changed blocks than this cannot form MaxSpots spots that each fit in their square.
constexpr std::size_t MaxChangedBlocks = MaxSpots * MaxSpotBlocks * MaxSpotBlocks;

std::uint32_t Distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

bool LeftOut(std::span<const BlockRect> leftOut, std::uint32_t column, std::uint32_t row) {
    return std::any_of(leftOut.begin(), leftOut.end(), [&](const BlockRect& r) { return r.Holds(column, row); });
}

std::uint32_t PixelsAcross(std::uint32_t pixels, std::uint32_t block) {
    return std::min(BlockSize, pixels - block * BlockSize);
}

}  // namespace

// Groups the changed blocks into spots, one spot at a time from its first block on;
// there are few enough blocks to look at all of them for each one.
bool FormFewSmallSpots(std::span<const BlockPosition> blocks, std::uint32_t reach, std::uint32_t size) {
    if (blocks.size() > std::size_t{MaxSpots} * size * size || blocks.size() > MaxChangedBlocks) return false;
    std::array<bool, MaxChangedBlocks> grouped{};
    std::array<std::size_t, MaxChangedBlocks> pending;
    std::uint32_t spots = 0;
    for (std::size_t first = 0; first < blocks.size(); ++first) {
        if (grouped[first]) continue;
        if (++spots > MaxSpots) return false;
        grouped[first] = true;
        pending[0] = first;
        std::size_t next = 0, end = 1;
        BlockPosition low = blocks[first], high = blocks[first];
        while (next < end) {
            const BlockPosition block = blocks[pending[next++]];
            low = {std::min(low.column, block.column), std::min(low.row, block.row)};
            high = {std::max(high.column, block.column), std::max(high.row, block.row)};
            for (std::size_t other = 0; other < blocks.size(); ++other)
                if (!grouped[other] && Distance(block.column, blocks[other].column) <= reach &&
                    Distance(block.row, blocks[other].row) <= reach) {
                    grouped[other] = true;
                    pending[end++] = other;
                }
        }
        if (high.column - low.column >= size || high.row - low.row >= size) return false;
    }
    return true;
}

namespace {

// The spots of a comparison within an encoding's noise: each block beyond it grown, at
// most SpotReach apart, through the blocks around it beyond a screen's noise, so that a
// word replaced by another, whose blocks move less than an encoding's noise but for a
// few, is one group as long as the word. Groups of blocks that moved less than an
// encoding's noise everywhere are that noise.
class EncodingSpots {
public:
    EncodingSpots(const PictureSummary& a, const PictureSummary& b, std::span<const BlockRect> leftOut)
        : a_(a), b_(b), leftOut_(leftOut) {}

    // Whether the strong blocks make at most MaxSpots spots that each fit.
    bool FewAndSmall(std::span<const BlockPosition> strong) {
        std::uint32_t spots = 0;
        for (const BlockPosition& block : strong) {
            if (Grouped(block)) continue;
            if (++spots > MaxSpots || !GrowsSmall(block)) return false;
        }
        return true;
    }

private:
    bool Moved(std::uint32_t column, std::uint32_t row) const {
        const std::size_t i = std::size_t{row} * a_.Columns + column;
        return static_cast<std::uint32_t>(std::abs(int{a_.Blocks[i]} - int{b_.Blocks[i]})) >
                   BlockThreshold(Tolerance::Noise) &&
               !LeftOut(leftOut_, column, row);
    }
    bool Grouped(BlockPosition block) const {
        return std::any_of(grouped_.begin(), grouped_.begin() + static_cast<std::ptrdiff_t>(count_),
                           [&](const BlockPosition& g) { return g.column == block.column && g.row == block.row; });
    }
    // Adds the spot of `first` to the blocks grouped; false once it is too large.
    bool GrowsSmall(BlockPosition first) {
        std::size_t next = count_;
        grouped_[count_++] = first;
        BlockPosition low = first, high = first;
        while (next < count_) {
            const BlockPosition block = grouped_[next++];
            const std::uint32_t top = block.row > SpotReach ? block.row - SpotReach : 0;
            const std::uint32_t left = block.column > SpotReach ? block.column - SpotReach : 0;
            for (std::uint32_t row = top; row <= std::min(a_.Rows - 1, block.row + SpotReach); ++row)
                for (std::uint32_t column = left; column <= std::min(a_.Columns - 1, block.column + SpotReach); ++column) {
                    const BlockPosition other{column, row};
                    if (!Moved(column, row) || Grouped(other)) continue;
                    low = {std::min(low.column, column), std::min(low.row, row)};
                    high = {std::max(high.column, column), std::max(high.row, row)};
                    if (high.column - low.column >= MaxSpotBlocks || high.row - low.row >= MaxSpotBlocks) return false;
                    grouped_[count_++] = other;
                }
        }
        return true;
    }

    const PictureSummary& a_;
    const PictureSummary& b_;
    std::span<const BlockRect> leftOut_;
    // At most MaxSpots spots of MaxSpotBlocks × MaxSpotBlocks blocks are grouped.
    std::array<BlockPosition, MaxChangedBlocks> grouped_;
    std::size_t count_ = 0;
};

}  // namespace

bool ShowSamePicture(const PictureSummary& a, const PictureSummary& b, Tolerance tolerance,
                     std::span<const BlockRect> leftOut) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    const std::uint32_t threshold = BlockThreshold(tolerance);
    std::array<BlockPosition, MaxChangedBlocks> changed;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.Blocks.size(); ++i) {
        if (static_cast<std::uint32_t>(std::abs(int{a.Blocks[i]} - int{b.Blocks[i]})) <= threshold) continue;
        const BlockPosition block{static_cast<std::uint32_t>(i % a.Columns), static_cast<std::uint32_t>(i / a.Columns)};
        if (LeftOut(leftOut, block.column, block.row)) continue;
        if (count == MaxChangedBlocks) return false;
        changed[count++] = block;
    }
    if (tolerance == Tolerance::Noise) return FormFewSmallSpots(std::span(changed.data(), count), SpotReach, MaxSpotBlocks);
    return EncodingSpots(a, b, leftOut).FewAndSmall(std::span(changed.data(), count));
}

bool ShowsOneColour(const PictureSummary& picture, std::span<const BlockRect> leftOut) {
    // Each block's mean in 64ths of a level, so that the blocks cut short by the
    // picture's edges weigh as the others.
    std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max(), highest = 0;
    for (std::uint32_t row = 0; row < picture.Rows; ++row)
        for (std::uint32_t column = 0; column < picture.Columns; ++column) {
            if (LeftOut(leftOut, column, row)) continue;
            const std::uint32_t pixels = PixelsAcross(picture.Width, column) * PixelsAcross(picture.Height, row);
            const std::uint32_t mean = picture.Blocks[std::size_t{row} * picture.Columns + column] * 64u / pixels;
            lowest = std::min(lowest, mean);
            highest = std::max(highest, mean);
        }
    return highest <= lowest || highest - lowest <= 2 * NoiseLevels * 64;
}

}  // namespace watch
