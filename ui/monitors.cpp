#include "ui/monitors.h"

#include <algorithm>
#include <cstdint>

#include "ui/platform.h"

namespace ui {

namespace {

// The zone's edges along one axis, and every monitor edge that falls inside it.
std::vector<std::int32_t> Cuts(std::int32_t low, std::int32_t high, std::span<const TRect> monitors,
                               std::int32_t TRect::*lowEdge, std::int32_t TRect::*highEdge) {
    std::vector<std::int32_t> cuts{low, high};
    for (const TRect& monitor : monitors)
        for (const std::int32_t edge : {monitor.*lowEdge, monitor.*highEdge})
            if (edge > low && edge < high) cuts.push_back(edge);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

bool Contains(const TRect& outer, const TRect& inner) {
    return outer.Left <= inner.Left && inner.Right <= outer.Right && outer.Top <= inner.Top &&
           inner.Bottom <= outer.Bottom;
}

}  // namespace

std::vector<TRect> MonitorRects(const ScreenDC& screen) { return platform::ListMonitors(*screen.Source()); }

// Cut along every monitor edge that crosses it, the zone falls into pieces that each
// lie wholly on a monitor or wholly off them all.
bool LiesOnMonitors(const TRect& zone, std::span<const TRect> monitors) {
    const std::vector<std::int32_t> xs = Cuts(zone.Left, zone.Right, monitors, &TRect::Left, &TRect::Right);
    const std::vector<std::int32_t> ys = Cuts(zone.Top, zone.Bottom, monitors, &TRect::Top, &TRect::Bottom);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const TRect piece{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            if (std::none_of(monitors.begin(), monitors.end(), [&](const TRect& m) { return Contains(m, piece); }))
                return false;
        }
    return true;
}

}  // namespace ui
