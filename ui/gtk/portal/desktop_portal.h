#pragma once
// The desktop portal (xdg-desktop-portal, org.freedesktop.portal.Desktop on the session
// bus, over GDBus), the one object through which a Wayland desktop offers its
// services: screen sharing, screenshots, global shortcuts, the host registry. What
// every client of it shares: its name and object, its properties, the objects of
// requests and sessions (org.freedesktop.portal.Request and .Session), signals.

#include <gio/gio.h>

#include <string>

#include "ui/gtk/object_ref.h"

namespace ui::gtk::portal {

inline constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
inline constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
// The portal may be started by a call, as the session's first user of it.
inline constexpr int PortalCallTimeMs = 25000;
// The interface of the objects of sessions, which the program closes and whose closing
// by the desktop it follows.
inline constexpr const char* SessionInterface = "org.freedesktop.portal.Session";

// The value of the portal's `property` of `interface`, waited for; null where the portal
// does not offer that interface (or no portal runs).
VariantRef PortalProperty(GDBusConnection* bus, const char* interface, const char* property);

// A new token for the object of a request or a session, the last element of its path:
// unique among the program's and not guessable, as the portal asks.
std::string NewObjectToken();
// Where the portal puts the object of `bus`'s request or session (`kind`) named by
// `token`, which the caller picks.
std::string PortalObjectPath(GDBusConnection* bus, const char* kind, const std::string& token);
// Closes the request or session object at `path` (its `interface`), not waited for: the
// message leaves with the connection's next flush.
void ClosePortalObject(GDBusConnection* bus, const std::string& path, const char* interface);

// A subscription to a signal of the portal, ended with its holder: no callback runs
// after. Made before the call whose answer it waits for, it sees that answer: the bus
// takes the match rule before the call, sent after it on the same connection.
class BusSignal {
public:
    BusSignal() = default;
    BusSignal(GDBusConnection* bus, const char* interface, const char* member, const char* path,
              GDBusSignalCallback callback, gpointer data);
    ~BusSignal();
    BusSignal(BusSignal&& other) noexcept;
    BusSignal& operator=(BusSignal&& other) noexcept;

private:
    GDBusConnection* bus_ = nullptr;  // held by the owner of the subscription
    guint id_ = 0;
};

}  // namespace ui::gtk::portal
