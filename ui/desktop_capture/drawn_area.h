#pragma once
// What a Wayland compositor's frames tell of an area of a monitor: a compositor that
// sends a frame of the monitor only when something was drawn on it, with the
// rectangles drawn since its frame before where it can tell them. From that, whether
// the area may have changed since the program last looked, without reading a pixel.

#include <optional>
#include <span>

#include "ui/geometry.h"

namespace ui {

class DrawnArea {
public:
    // Follows `area`, in the monitor's pixels as it shows them, which the rectangles
    // that frames tell are taken to first (`ShownRect`).
    explicit DrawnArea(const TRect& area) : area_(area) {}

    // A frame came, with the rectangles drawn since the frame before (none: the
    // compositor did not say, so anything may have been). `read`: it is now the frame
    // the program reads; a frame that is not (unreadable, empty) still tells what was
    // drawn, which the next frame read shows.
    void FrameCame(std::optional<std::span<const TRect>> drawn, bool read);

    // Whether anything may have been drawn in the area, as the frame read now shows it,
    // since the last call: false only when the frames say that nothing was.
    bool TakeChanged();

private:
    TRect area_;
    bool drawnUnread_ = false;  // in frames that were not read, shown by the next that is
    bool changed_ = false;
};

}  // namespace ui
