#pragma once
// A wlroots compositor's own capture of a monitor (zwlr_screencopy_manager_v1): the
// whole monitor into shared memory at each copy, the cursor left out.

#include <cstdint>
#include <memory>

#include "ui/gtk/monitor_capture.h"
#include "ui/gtk/wayland_outputs.h"
#include "ui/gtk/wayland_shm_buffer.h"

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
