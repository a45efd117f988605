#pragma once
// What a Wayland compositor's frames tell of an area of a monitor: a compositor that
// sends a frame of the monitor only when something was drawn on it, with the
// rectangles drawn since its frame before where it can tell them. From that, whether
// the area may have changed since the program last looked, and where, without reading
// a pixel.

#include <optional>
#include <span>

#include "ui/desktop_capture/monitor_geometry.h"
#include "ui/geometry.h"

namespace ui {

// How a frame holds the monitor's picture: its size in memory and the transform by
// which the picture lies in it. The rectangles it says were drawn are in its pixels.
struct FrameLayout {
    TSize size;
    MonitorTransform transform = MonitorTransform::Normal;
    friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

// What was drawn in an area between two looks.
struct AreaDamage {
    bool drawn = false;  // anything may have been drawn there
    // With `drawn`: the smallest rectangle that holds all that was drawn in the area,
    // within it, in the monitor's pixels as shown; none when it may be anywhere in the
    // area. One rectangle, so that a look copies one part of the monitor, as a look
    // that copies the whole area does: a Wayland capture may copy the whole monitor
    // for every part it is asked for.
    std::optional<TRect> where;
    friend bool operator==(const AreaDamage&, const AreaDamage&) = default;
};

// What a frame laid out as `layout` drew in `area` (the monitor's pixels as shown):
// the rectangles `drawn` in the frame's pixels, each cut down to the area; none told:
// anything, anywhere.
AreaDamage FrameDamage(const TRect& area, const FrameLayout& layout, std::optional<std::span<const TRect>> drawn);
// What was drawn in either.
AreaDamage Joined(const AreaDamage& first, const AreaDamage& second);

class DrawnArea {
public:
    // Follows `area`, in the monitor's pixels as it shows them.
    explicit DrawnArea(const TRect& area) : area_(area) {}

    // A frame laid out as `layout` came, with the rectangles drawn since the frame
    // before (none: the compositor did not say, so anything may have been). `read`: it
    // is now the frame the program reads; a frame that is not (unreadable, empty) still
    // tells what was drawn, which the next frame read shows. The first frame, and one
    // laid out otherwise than the frame before, may have drawn anything anywhere: its
    // damage is not from a frame the program knows.
    void FrameCame(const FrameLayout& layout, std::optional<std::span<const TRect>> drawn, bool read);

    // What may have been drawn in the area, as the frame read now shows it, since the
    // last call: nothing only when the frames say that nothing was.
    AreaDamage Take();

private:
    TRect area_;
    std::optional<FrameLayout> layout_;  // of the frame before, once one came
    AreaDamage unread_;  // drawn in frames that were not read, shown by the next that is
    AreaDamage drawn_;   // drawn since the last call, as the frame read shows it
};

}  // namespace ui
