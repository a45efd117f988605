#pragma once
// A monitor read through the ScreenCast desktop portal
// (org.freedesktop.portal.ScreenCast, through libportal 0.6; GNOME, KDE Plasma and the
// others without a wlroots capture): the desktop asks the user which monitor to share
// (once: the restore token it gives back shares the same one at the next run), then
// streams it through PipeWire for as long as the zone is set.

#include <libportal/portal.h>

#include <memory>
#include <string>

#include "ui/gtk/portal/desktop_portal.h"
#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/pipewire_stream.h"
#include "ui/gtk/wayland/wl_output.h"

namespace ui::gtk::portal {

// Whether the session's desktop portal shares monitors.
bool ScreencastPortalSharesMonitors();

// Has the session bus route the portal's Closed signals of sessions to the program
// while it lives: libportal listens for them without asking the bus for them (no match
// rule), so that without this a sharing that the desktop ends would go unnoticed.
class SessionClosedSignals {
public:
    SessionClosedSignals();
    SessionClosedSignals(const SessionClosedSignals&) = delete;
    SessionClosedSignals& operator=(const SessionClosedSignals&) = delete;

private:
    ObjectRef<GDBusConnection> bus_;
    BusSignal closed_;
};

class ScreencastCapture final : public wayland::MonitorCapture {
public:
    // Asks the desktop for `output` now; the answer comes while the program waits for
    // the user, and the first snapshots before it are refused.
    ScreencastCapture(wayland::Outputs& outputs, const wayland::Output& output);
    ~ScreencastCapture() override;
    std::optional<TSize> Pixels() override;
    bool Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from, std::wstring& error) override;
    std::unique_ptr<AreaWatch> WatchArea(const TRect& area) override;

private:
    struct Asking;
    class Watch;
    static void Created(GObject* portal, GAsyncResult* result, gpointer asking);
    static void Started(GObject* session, GAsyncResult* result, gpointer asking);
    static void Closed(XdpSession* session, gpointer capture);
    void Ask(const std::string& token);
    void Share();
    void Refuse(const std::wstring& reason);

    wayland::Outputs& outputs_;
    std::uint32_t global_;
    TSize pixels_;
    TRect logical_;
    SessionClosedSignals closedSignals_;
    ObjectRef<XdpPortal> portal_;
    ObjectRef<GCancellable> cancellable_;
    Asking* asking_;  // the pending request's link back to this capture, cut when it goes
    bool tokenGiven_ = false;
    ObjectRef<XdpSession> session_;
    std::wstring refusal_;  // why the desktop shares nothing, once it said so
    std::unique_ptr<PipeWireStream> stream_;
};

}  // namespace ui::gtk::portal
