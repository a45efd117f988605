#include "ui/desktop_capture/drawn_area.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

TRect Bounding(const TRect& first, const TRect& second) {
    return TRect{std::min(first.Left, second.Left), std::min(first.Top, second.Top),
                 std::max(first.Right, second.Right), std::max(first.Bottom, second.Bottom)};
}

}  // namespace

AreaDamage FrameDamage(const TRect& area, const FrameLayout& layout, std::optional<std::span<const TRect>> drawn) {
    if (!drawn) return {true, std::nullopt};
    AreaDamage damage;
    for (const TRect& rect : *drawn) {
        const TRect shown = ShownRect(rect, layout.size, layout.transform);
        const TRect in = Intersection(shown, area);
        if (IsRectEmpty(in)) continue;
        damage.where = damage.drawn ? Bounding(*damage.where, in) : in;
        damage.drawn = true;
    }
    return damage;
}

AreaDamage Joined(const AreaDamage& first, const AreaDamage& second) {
    if (!first.drawn) return second;
    if (!second.drawn) return first;
    if (!first.where || !second.where) return {true, std::nullopt};
    return {true, Bounding(*first.where, *second.where)};
}

void DrawnArea::FrameCame(const FrameLayout& layout, std::optional<std::span<const TRect>> drawn, bool read) {
    const bool followsKnownFrame = layout_ == layout;
    layout_ = layout;
    unread_ = Joined(unread_, FrameDamage(area_, layout, followsKnownFrame ? drawn : std::nullopt));
    if (!read) return;
    drawn_ = Joined(drawn_, std::exchange(unread_, {}));
}

AreaDamage DrawnArea::Take() { return std::exchange(drawn_, {}); }

}  // namespace ui
