#pragma once
// A wlroots compositor's own capture of a monitor (wlr-screencopy-unstable-v1,
// zwlr_screencopy_manager_v1 versions 1 to 3; copies with damage from version 2): the
// whole monitor into shared memory at each copy, the cursor left out, in the mode's
// pixels as the device scans them out (the monitor's transform not undone, which the
// copy does), and the copies' damage in those pixels too.

#include <cstdint>
#include <memory>

#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/wayland/wl_output.h"
#include "ui/gtk/wayland/wl_shm.h"

namespace ui::gtk::wayland {

class ScreencopyCapture final : public MonitorCapture {
public:
    // The output's pixels as they were when the zone was chosen: a monitor whose mode
    // changed since is not read with the old zone.
    ScreencopyCapture(Outputs& outputs, const Output& output);
    std::optional<TSize> Pixels() override;
    bool Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from, std::wstring& error) override;
    std::unique_ptr<AreaWatch> WatchArea(const TRect& area) override;

private:
    Outputs& outputs_;
    std::uint32_t global_;
    TSize pixels_;
    ShmBuffer buffer_;  // kept for the next copy, which is of the same monitor
};

}  // namespace ui::gtk::wayland
