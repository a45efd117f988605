#pragma once
// A monitor read through the Screenshot desktop portal (screenshot.h), where the
// desktop offers neither a wlroots capture nor the ScreenCast portal: each snapshot
// asks for a screenshot of the desktop, which must be the zone's monitor alone, cuts the zone out
// of it and removes the file the desktop made for it (never one that was there before:
// ui/desktop_capture/desktop_screenshot.h). Slow (a file written and read at each
// snapshot), and the last way the program tries.

#include <cstdint>

#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/wayland/wl_output.h"

namespace ui::gtk::portal {

class ScreenshotCapture final : public wayland::MonitorCapture {
public:
    // The output's pixels as they were when the zone was chosen, which the screenshot
    // must measure.
    ScreenshotCapture(wayland::Outputs& outputs, const wayland::Output& output);
    std::optional<TSize> Pixels() override;
    bool Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from, std::wstring& error) override;
    // Refuses: a look would be a screenshot of the whole desktop four times a second,
    // each holding the window still while the desktop writes it (and, on some desktops,
    // flashing the screen and sounding).
    std::unique_ptr<AreaWatch> WatchArea(const TRect& area) override;

private:
    wayland::Outputs& outputs_;
    std::uint32_t global_;
    TSize pixels_;
};

}  // namespace ui::gtk::portal
