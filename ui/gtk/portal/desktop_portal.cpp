#include "ui/gtk/portal/desktop_portal.h"

#include <utility>

namespace ui::gtk::portal {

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

std::string NewObjectToken() {
    static unsigned made = 0;  // the main thread's alone
    return "orbalise" + std::to_string(++made) + "_" + std::to_string(g_random_int());
}

// The connection's unique name without its ':', with '_' for each '.'.
std::string PortalObjectPath(GDBusConnection* bus, const char* kind, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(PortalPath) + "/" + kind + "/" + sender + "/" + token;
}

void ClosePortalObject(GDBusConnection* bus, const std::string& path, const char* interface) {
    g_dbus_connection_call(bus, PortalName, path.c_str(), interface, "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                           -1, nullptr, nullptr, nullptr);
}

BusSignal::BusSignal(GDBusConnection* bus, const char* interface, const char* member, const char* path,
                     GDBusSignalCallback callback, gpointer data)
    : bus_(bus),
      id_(g_dbus_connection_signal_subscribe(bus, PortalName, interface, member, path, nullptr,
                                             G_DBUS_SIGNAL_FLAGS_NONE, callback, data, nullptr)) {}

BusSignal::~BusSignal() {
    if (id_ != 0) g_dbus_connection_signal_unsubscribe(bus_, id_);
}

BusSignal::BusSignal(BusSignal&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), id_(std::exchange(other.id_, 0)) {}

BusSignal& BusSignal::operator=(BusSignal&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) g_dbus_connection_signal_unsubscribe(bus_, id_);
        bus_ = std::exchange(other.bus_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

}  // namespace ui::gtk::portal
