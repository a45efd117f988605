/*
 * LiveAreas learns which blocks of the zone keep changing from pairs of consecutive picture
 * summaries. Look compares the two summaries block by block. A move inside an existing area is
 * recorded at once; a move elsewhere is graded in moved_ and recorded only when RecordLocalMoves
 * finds the copy's moves local. Pass then drops blocks that have gone still and rebuilds areas_
 * and video_. lastMove_, live_ and moved_ share the block index row × columns + column, and Resize
 * must run whenever the picture size changes.
 */
#include "watch/live_areas.h"

#include <algorithm>
#include <cstdlib>

namespace watch {

namespace {

// The groups of marked blocks at most `reach` apart across and down, one at a time:
// `group` receives each one's bounding rectangle, its highest mark and its blocks, and
// returns whether to go on.
template <class Group>
void ForEachGroup(const std::vector<std::uint8_t>& marked, std::uint32_t columns, std::uint32_t rows,
                  std::uint32_t reach, Group&& group) {
    // seen puts each marked block into exactly one group; members is filled breadth-first from the
    // first unseen marked block.
    std::vector<std::uint8_t> seen(marked.size());
    std::vector<std::size_t> members;
    for (std::size_t first = 0; first < marked.size(); ++first) {
        if (!marked[first] || seen[first]) continue;
        seen[first] = 1;
        members.assign(1, first);
        const auto left = static_cast<std::uint32_t>(first % columns);
        const auto top = static_cast<std::uint32_t>(first / columns);
        BlockRect bounds{left, top, left + 1, top + 1};
        std::uint8_t highest = 0;
        // Indexing rather than iterators, because push_back below grows members while it is
        // walked.
        for (std::size_t next = 0; next < members.size(); ++next) {
            const std::size_t block = members[next];
            highest = std::max(highest, marked[block]);
            const std::uint32_t column = static_cast<std::uint32_t>(block % columns);
            const std::uint32_t row = static_cast<std::uint32_t>(block / columns);
            bounds = {std::min(bounds.Left, column), std::min(bounds.Top, row), std::max(bounds.Right, column + 1),
                      std::max(bounds.Bottom, row + 1)};
            // The neighbourhood is clamped to the grid: with reach 2 and row 1, rows 0 to 3 are
            // scanned, or fewer if the grid is shorter.
            const std::uint32_t top = row > reach ? row - reach : 0, bottom = std::min(rows, row + reach + 1);
            const std::uint32_t left = column > reach ? column - reach : 0,
                                right = std::min(columns, column + reach + 1);
            for (std::uint32_t y = top; y < bottom; ++y)
                for (std::uint32_t x = left; x < right; ++x) {
                    const std::size_t other = std::size_t{y} * columns + x;
                    if (marked[other] && !seen[other]) {
                        seen[other] = 1;
                        members.push_back(other);
                    }
                }
        }
        // The span refers to members, which the next group reuses, so group must not keep it.
        if (!group(bounds, highest, std::span<const std::size_t>(members))) return;
    }
}

// Width and height in blocks, each at most size: with size 6, a 6×2 group fits and a 7×1 group
// does not.
bool Fits(const BlockRect& group, std::uint32_t size) {
    return group.Right - group.Left <= size && group.Bottom - group.Top <= size;
}

}  // namespace

void LiveAreas::Resize(const PictureSummary& picture) {
    width_ = picture.Width;
    height_ = picture.Height;
    columns_ = picture.Columns;
    rows_ = picture.Rows;
    const std::size_t blocks = picture.Blocks.size();
    // Never keeps a block's first move far from any earlier one, so it cannot make the block live;
    // half of INT64_MIN keeps at - Never from overflowing.
    lastMove_.assign(blocks, Never);
    live_.assign(blocks, 0);
    moved_.assign(blocks, 0);
    areas_.clear();
    video_ = false;
}

void LiveAreas::Forget() {
    width_ = height_ = columns_ = rows_ = 0;
    lastMove_.clear();
    live_.clear();
    moved_.clear();
    areas_.clear();
    video_ = false;
}

void LiveAreas::Look(std::chrono::milliseconds now, const PictureSummary& previous, const PictureSummary& latest) {
    // A new size discards everything learned, since block indices no longer match.
    if (latest.Width != width_ || latest.Height != height_) Resize(latest);
    // Summaries of different sizes cannot be compared block by block, so only time passes.
    if (previous.Width != latest.Width || previous.Height != latest.Height) return Pass(now);
    const std::int64_t at = now.count();
    bool movedOutside = false;
    for (std::size_t i = 0; i < latest.Blocks.size(); ++i) {
        // Widened to int so the difference of two unsigned sums cannot wrap.
        const auto moved = static_cast<std::uint32_t>(std::abs(int{latest.Blocks[i]} - int{previous.Blocks[i]}));
        if (moved <= BlockThreshold(Tolerance::Noise)) continue;
        const auto column = static_cast<std::uint32_t>(i % columns_), row = static_cast<std::uint32_t>(i / columns_);
        // What moves inside a live area keeps it alive, whatever moves elsewhere.
        if (AnyHolds(areas_, column, row)) {
            Move(i, at);
        } else {
            // Strongly means beyond an encoding's noise; Slightly means between a screen's noise
            // and an encoding's.
            moved_[i] = moved > BlockThreshold(Tolerance::Encoding) ? Strongly : Slightly;
            movedOutside = true;
        }
    }
    if (movedOutside) RecordLocalMoves(at);
    // moved_ only describes the look under way.
    std::fill(moved_.begin(), moved_.end(), 0);
    Pass(now);
}

void LiveAreas::Pass(std::chrono::milliseconds now) {
    ForgetStill(now.count());
    BoundLiveBlocks(now.count());
}

std::span<const BlockRect> LiveAreas::Areas() const {
    if (video_) return {};
    return areas_;
}

void LiveAreas::RecordLocalMoves(std::int64_t at) {
    // Groups that moved by less than an encoding's noise everywhere are the steps of a
    // video's encoding over a slide: they neither count nor make the moves less local.
    const std::uint64_t zoneBlocks = std::uint64_t{columns_} * rows_;
    bool local = true, large = false;
    std::vector<std::size_t> moves;
    ForEachGroup(moved_, columns_, rows_, SpotReach,
                 [&](const BlockRect& group, std::uint8_t highest, std::span<const std::size_t> blocks) {
                     // A group of only slight moves is ignored; slight blocks grouped with a
                     // strong one are recorded with it.
                     if (highest != Strongly) return true;
                     moves.insert(moves.end(), blocks.begin(), blocks.end());
                     if (Fits(group, MaxSpotBlocks)) return true;
                     // Only the first oversized group may pass, and only if its bounding box is at
                     // most half the zone: in a 20×10 zone, a 10×10 box passes and an 11×10 box
                     // does not. A second oversized group stops the walk.
                     local = !large && group.Blocks() * std::uint64_t{LocalShareDenominator} <=
                                           zoneBlocks * LocalShareNumerator;
                     large = true;
                     return local;
                 });
    // A copy that is not local records nothing, not even its small spots.
    if (!local) return;
    for (std::size_t block : moves) Move(block, at);
}

void LiveAreas::Move(std::size_t block, std::int64_t at) {
    // A block becomes live on its second move within LearnWindow; its time is updated either way.
    if (at - lastMove_[block] <= LearnWindow.count()) live_[block] = 1;
    lastMove_[block] = at;
}

void LiveAreas::ForgetStill(std::int64_t now) {
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (live_[i] && now - lastMove_[i] > ForgetTime.count()) live_[i] = 0;
}

void LiveAreas::BoundLiveBlocks(std::int64_t now) {
    areas_.clear();
    video_ = false;
    // With no live block there are no areas and the zone is not a video.
    if (std::find(live_.begin(), live_.end(), 1) == live_.end()) return;
    // The live blocks grown to the blocks that moved with them lately: the quieter
    // parts of a speaker's video, the other places of a band's text.
    std::vector<std::uint8_t> marked(live_.size());
    for (std::size_t i = 0; i < marked.size(); ++i)
        marked[i] = live_[i] ? Strongly : (now - lastMove_[i] <= LearnWindow.count() ? Slightly : 0);
    ForEachGroup(marked, columns_, rows_, SpotReach,
                 [this](const BlockRect& group, std::uint8_t highest, std::span<const std::size_t>) {
                     if (highest == Strongly) areas_.push_back(group);
                     return true;
                 });
    // The blocks the areas cover, each once, however they overlap.
    std::uint64_t covered = 0;
    for (std::uint32_t row = 0; row < rows_; ++row)
        for (std::uint32_t column = 0; column < columns_; ++column)
            covered += AnyHolds(areas_, column, row);
    // Video once covered blocks exceed half the zone: 101 of 200 blocks.
    video_ = covered * MaxLiveShareDenominator > std::uint64_t{columns_} * rows_ * MaxLiveShareNumerator;
}

}  // namespace watch
