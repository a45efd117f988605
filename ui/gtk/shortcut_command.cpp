#include "ui/gtk/shortcut_command.h"

#include "ui/platform.h"
#include "ui/utf8.h"

namespace ui::gtk {

namespace {

constexpr const char* BusName = "org.orbalise.Orbalise";
constexpr const char* ObjectPath = "/org/orbalise/Orbalise";
constexpr const char* Interface = "org.orbalise.Orbalise";
constexpr const char* Method = "PressShortcut";
constexpr const char* Description =
    "<node><interface name='org.orbalise.Orbalise'><method name='PressShortcut'/></interface></node>";

// RequestName's flag and answer, as the D-Bus protocol numbers them.
constexpr guint32 DoNotQueue = 4;
constexpr guint32 PrimaryOwner = 1;
constexpr int AnswerTimeMs = 10000;

GDBusConnection* SessionBus(ErrorRef& error) {
    GError* raw = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    error.reset(raw);
    return bus;
}

VariantRef CallBus(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                   const char* method, GVariant* arguments, const GVariantType* reply, ErrorRef& error) {
    GError* raw = nullptr;
    VariantRef result(g_dbus_connection_call_sync(bus, name, path, interface, method, arguments, reply,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, AnswerTimeMs, nullptr, &raw));
    error.reset(raw);
    return result;
}

}  // namespace

std::unique_ptr<ShortcutCommand> ShortcutCommand::Receive(GlobalShortcut& shortcut) {
    ErrorRef error;
    GDBusConnection* bus = SessionBus(error);
    if (!bus) return nullptr;
    std::unique_ptr<ShortcutCommand> command(new ShortcutCommand(bus, shortcut));
    static const NodeInfoRef node(g_dbus_node_info_new_for_xml(Description, nullptr));
    static const GDBusInterfaceVTable calls{Called, nullptr, nullptr, {}};
    command->object_ = g_dbus_connection_register_object(bus, ObjectPath, node->interfaces[0], &calls,
                                                         command.get(), nullptr, nullptr);
    if (command->object_ == 0) return nullptr;
    const VariantRef answer = CallBus(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "RequestName", g_variant_new("(su)", BusName, DoNotQueue),
                                      G_VARIANT_TYPE("(u)"), error);
    guint32 result = 0;
    if (answer) g_variant_get(answer.get(), "(u)", &result);
    command->named_ = result == PrimaryOwner;
    return command->named_ ? std::move(command) : nullptr;
}

ShortcutCommand::~ShortcutCommand() {
    if (named_)
        g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "ReleaseName", g_variant_new("(s)", BusName), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                               nullptr, nullptr, nullptr);
    if (object_ != 0) g_dbus_connection_unregister_object(bus_.get(), object_);
}

void ShortcutCommand::Called(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                             GDBusMethodInvocation* invocation, gpointer data) {
    // Answered first: the snapshot may show a box, which the caller should not wait for.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    input::ShortcutPressed(static_cast<ShortcutCommand*>(data)->shortcut_);
}

std::optional<std::wstring> SendShortcutCommand() {
    ErrorRef error;
    const ObjectRef<GDBusConnection> bus(SessionBus(error));
    if (!bus)
        return L"Impossible de joindre le bus de session D-Bus, où Orbalise attend la commande (" +
               WideFromUtf8(error->message) + L")";
    if (CallBus(bus.get(), BusName, ObjectPath, Interface, Method, nullptr, nullptr, error)) return std::nullopt;
    if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
        return std::wstring(L"Aucun Orbalise n\u2019est lancé dans cette session : lancez-le, choisissez le dossier et "
                            L"la zone, puis recommencez");
    return L"Orbalise n\u2019a pas répondu à la demande de cliché (" + WideFromUtf8(error->message) + L")";
}

}  // namespace ui::gtk
