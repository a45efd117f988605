#include "ui/gtk/desktop_portal.h"

namespace ui::gtk {

VariantRef PortalProperty(GDBusConnection* bus, const char* interface, const char* property) {
    GError* raw = nullptr;
    const VariantRef answer(g_dbus_connection_call_sync(
        bus, PortalName, PortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", interface, property), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, PortalCallTimeMs,
        nullptr, &raw));
    const ErrorRef error(raw);
    if (!answer) return VariantRef();
    GVariant* value = nullptr;
    g_variant_get(answer.get(), "(v)", &value);
    return VariantRef(value);
}

}  // namespace ui::gtk
