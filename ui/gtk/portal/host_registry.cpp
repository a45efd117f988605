#include "ui/gtk/portal/host_registry.h"

#include "ui/gtk/portal/desktop_portal.h"

namespace ui::gtk::portal {

namespace {

constexpr const char* RegistryInterface = "org.freedesktop.host.portal.Registry";

}  // namespace

ObjectRef<GDBusConnection> RegisterApplicationId() {
    GError* raw = nullptr;
    ObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    const ErrorRef error(raw);
    if (!bus) return bus;
    // The registry is offered where its version can be read; reading a property is no
    // portal method call, and leaves the registration open.
    if (!PortalProperty(bus.get(), RegistryInterface, "version")) return bus;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // Its refusal is no fault of the program's: the portal then knows it as before.
    raw = nullptr;
    const VariantRef answer(g_dbus_connection_call_sync(
        bus.get(), PortalName, PortalPath, RegistryInterface, "Register",
        g_variant_new("(sa{sv})", ApplicationId, &options), nullptr, G_DBUS_CALL_FLAGS_NONE, PortalCallTimeMs, nullptr,
        &raw));
    const ErrorRef refusal(raw);
    return bus;
}

}  // namespace ui::gtk::portal
