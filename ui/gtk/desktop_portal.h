#pragma once
// The desktop portal (xdg-desktop-portal), the one object on the session bus through
// which a Wayland desktop offers its services: screen sharing, screenshots, global
// shortcuts, the host registry.

#include <gio/gio.h>

#include "ui/gtk/object_ref.h"

namespace ui::gtk {

inline constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
inline constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
// The portal may be started by a call, as the session's first user of it.
inline constexpr int PortalCallTimeMs = 25000;

// The value of the portal's `property` of `interface`, waited for; null where the portal
// does not offer that interface (or no portal runs).
VariantRef PortalProperty(GDBusConnection* bus, const char* interface, const char* property);

}  // namespace ui::gtk
