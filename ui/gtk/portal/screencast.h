#pragma once
// A monitor read through the ScreenCast desktop portal
// (org.freedesktop.portal.ScreenCast version 4 and later, over GDBus; GNOME, KDE Plasma
// and the others without a wlroots capture): the desktop asks the user which monitor
// to share (once: the restore token it gives back shares the same one at the next
// run), then streams it through PipeWire for as long as the zone is set.

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/desktop_portal.h"
#include "ui/gtk/portal/pipewire_stream.h"
#include "ui/gtk/portal/request.h"
#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/wayland/wl_output.h"

namespace ui::gtk::portal {

// Whether the session's desktop portal shares monitors.
bool ScreencastPortalSharesMonitors();

class ScreencastCapture final : public wayland::MonitorCapture {
public:
    // Asks the desktop for `output` now; the answer comes while the program waits for
    // the user, and the first snapshots before it are refused.
    ScreencastCapture(wayland::Outputs& outputs, const wayland::Output& output);
    // Withdraws the question, or ends the sharing, so that the desktop stops showing it.
    ~ScreencastCapture() override;
    std::optional<TSize> Pixels() override;
    bool Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from, std::wstring& error) override;
    std::unique_ptr<AreaWatch> WatchArea(const TRect& area) override;

private:
    class Watch;
    static void SessionClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                              gpointer self);
    // The steps of a share, each a request answered through request.h: a session, its
    // source (a monitor, with the kept `token`, if any), its start (the desktop's dialog,
    // or the token's monitor without one).
    void Ask(const std::string& token);
    void SessionCreated(const PortalAnswer& answer);
    void SourcesSelected(const PortalAnswer& answer);
    void Started(const PortalAnswer& answer);
    // The desktop shared a monitor: the user's pick, or the token's, which need not be
    // the zone's (screencast_share.h).
    void Share(GVariant* results);
    void Refuse(const std::wstring& reason);
    void CloseSession();

    wayland::Outputs& outputs_;
    std::uint32_t global_;
    TSize pixels_;
    TRect logical_;
    ObjectRef<GDBusConnection> bus_;
    std::unique_ptr<PortalRequest> request_;  // while the desktop is asked
    std::string token_;                       // the kept token this share was asked with; empty: none
    std::string session_;                     // the session's object, while one is open
    BusSignal closed_;
    std::wstring refusal_;  // why the desktop shares nothing, once it said so
    std::unique_ptr<PipeWireStream> stream_;
};

}  // namespace ui::gtk::portal
