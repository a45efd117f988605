#pragma once
// Reading one monitor of a Wayland desktop, in the monitor's own pixels, whichever way
// the desktop offers: the compositor's own capture (wlr_screencopy.h), else the
// ScreenCast or the Screenshot desktop portal (../portal/). The way is chosen once,
// at start.

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/desktop_capture/monitor_geometry.h"
#include "ui/geometry.h"
#include "ui/gtk/area_watch.h"
#include "ui/native.h"

namespace ui::gtk::wayland {

class MonitorCapture {
public:
    virtual ~MonitorCapture() = default;
    // The monitor's size in pixels as it is shown now; none once it is gone.
    virtual std::optional<TSize> Pixels() = 0;
    // Copies `size` pixels from `from` (the monitor's pixels) to `to` of the 32-bit rows
    // at `rows`, `stride` bytes apart, blue first. False, with the reason in `error`,
    // when they cannot all be read as they are on the monitor now.
    virtual bool Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from,
                      std::wstring& error) = 0;
    // Follows what is drawn in `area` (the monitor's pixels) from now on, for as long as
    // the capture lasts; null where the desktop cannot tell.
    virtual std::unique_ptr<AreaWatch> WatchArea(const TRect& area) = 0;
};

// Whether GDK's connection is to a Wayland compositor.
bool OnWayland();
// On a Wayland display, chooses the way its monitors are read; throws the refusal,
// which names the ways looked for, when there is none.
void ChooseCapture();
void ForgetCapture() noexcept;
// The capture of `monitor`; null, with the reason in `error`, when it cannot be read.
std::unique_ptr<MonitorCapture> OpenMonitorCapture(GdkMonitor* monitor, std::wstring& error);
// The monitor that `screen` reads on Wayland; null on X11, where it reads the X screen.
MonitorCapture* MonitorCaptureOf(platform::ScreenSource& screen);
// The monitor's geometry as the compositor describes it, on Wayland, where its pixels
// per logical pixel need not be whole and GDK's geometry gives its size in the
// desktop's layout (in pixels on GNOME's default layout); none on X11, and for a
// monitor the compositor does not describe.
std::optional<MonitorGeometry> MonitorGeometryOf(GdkMonitor* monitor);

}  // namespace ui::gtk::wayland
