#include "ui/gtk/portal_registry.h"

namespace ui::gtk {

namespace {

constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* RegistryInterface = "org.freedesktop.host.portal.Registry";
// The portal may be started by this first call, as the session's first user of it.
constexpr int CallTimeMs = 25000;

VariantRef Call(GDBusConnection* bus, const char* interface, const char* method, GVariant* arguments,
                const GVariantType* reply) {
    GError* raw = nullptr;
    VariantRef answer(g_dbus_connection_call_sync(bus, PortalName, PortalPath, interface, method, arguments, reply,
                                                  G_DBUS_CALL_FLAGS_NONE, CallTimeMs, nullptr, &raw));
    const ErrorRef error(raw);
    return answer;
}

}  // namespace

ObjectRef<GDBusConnection> RegisterWithPortal() {
    GError* raw = nullptr;
    ObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    const ErrorRef error(raw);
    if (!bus) return bus;
    // The registry is offered where its version can be read; reading a property is no
    // portal method call, and leaves the registration open.
    const VariantRef version = Call(bus.get(), "org.freedesktop.DBus.Properties", "Get",
                                    g_variant_new("(ss)", RegistryInterface, "version"), G_VARIANT_TYPE("(v)"));
    if (!version) return bus;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // Its refusal is no fault of the program's: the portal then knows it as before.
    Call(bus.get(), RegistryInterface, "Register", g_variant_new("(sa{sv})", ApplicationId, &options), nullptr);
    return bus;
}

}  // namespace ui::gtk
