#include "ui/gtk/portal/global_shortcuts.h"

#include <string_view>
#include <utility>

#include "ui/gtk/portal/desktop_portal.h"
#include "ui/platform.h"
#include "ui/utf8.h"

namespace ui::gtk::portal {

namespace {

constexpr const char* ShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
// The session holds this one shortcut; its id stays the same from run to run, so that
// a desktop that remembers the keys a user gave finds them again.
constexpr const char* ShortcutId = "shortcut";

}  // namespace

GlobalShortcutsSession::GlobalShortcutsSession(GDBusConnection* bus, GlobalShortcut& shortcut, const ShortcutKeys& preferred)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      shortcut_(shortcut),
      preferred_(DesktopKeysNotation(preferred)),
      cancellable_(g_cancellable_new()) {
    // The interface is offered where its version can be read; a portal without it (or
    // no portal at all) answers with an error, and the command alone stays.
    g_dbus_connection_call(bus, PortalName, PortalPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", ShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), VersionRead, this);
}

GlobalShortcutsSession::~GlobalShortcutsSession() {
    g_cancellable_cancel(cancellable_.get());
    // Neither answer is waited for; the messages leave before the program does.
    request_.reset();  // closed, if not answered yet
    if (!session_.empty()) ClosePortalObject(bus_.get(), session_, SessionInterface);
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
}

void GlobalShortcutsSession::VersionRead(GObject* bus, GAsyncResult* result, gpointer self) {
    GError* raw = nullptr;
    const VariantRef version(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
    const ErrorRef error(raw);
    // Cancelled once the session is gone: only then may it be touched.
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED) || !version) return;
    static_cast<GlobalShortcutsSession*>(self)->CreateSession();
}

void GlobalShortcutsSession::CreateSession() {
    input::ShortcutWayChanged(shortcut_, ShortcutWay::DesktopAsked, {});
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(NewObjectToken().c_str()));
    Ask("CreateSession", {}, options, &GlobalShortcutsSession::SessionCreated);
}

void GlobalShortcutsSession::Ask(const char* method, std::initializer_list<GVariant*> arguments,
                                 GVariantBuilder& options, Answered answered) {
    request_ = std::make_unique<PortalRequest>(
        bus_.get(), ShortcutsInterface, method, arguments, options,
        [this, answered](PortalAnswer answer) { (this->*answered)(answer.response, answer.results.get()); });
}

void GlobalShortcutsSession::SessionCreated(std::uint32_t response, GVariant* results) {
    // The session's path comes as a string ('s', as the portal has always sent it),
    // or as an object path.
    const char* session = nullptr;
    if (response != 0 ||
        (!g_variant_lookup(results, "session_handle", "&s", &session) &&
         !g_variant_lookup(results, "session_handle", "&o", &session)) ||
        !g_variant_is_object_path(session))
        return Refused();
    session_ = session;
    activated_ = BusSignal(bus_.get(), ShortcutsInterface, "Activated", PortalPath, Activated, this);
    changed_ = BusSignal(bus_.get(), ShortcutsInterface, "ShortcutsChanged", PortalPath, ShortcutsChanged, this);
    closed_ = BusSignal(bus_.get(), SessionInterface, "Closed", session, SessionClosed, this);

    // A desktop remembers the shortcuts it bound for the program's id, and lists them
    // before the session binds any: the keys the user gave in an earlier run.
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    Ask("ListShortcuts", {g_variant_new_object_path(session)}, options, &GlobalShortcutsSession::Listed);
}

void GlobalShortcutsSession::Listed(std::uint32_t response, GVariant* results) {
    GVariant* raw = nullptr;
    if (response == 0 && g_variant_lookup(results, "shortcuts", "@a(sa{sv})", &raw)) {
        const VariantRef shortcuts(raw);
        if (FindShortcut(shortcuts.get())) Report(shortcuts.get());
    }
    // Listed or not, the session binds it: a listed shortcut is only remembered, and
    // activates no session that did not bind it (KDE Plasma since it stopped binding
    // remembered shortcuts by itself: its keys stayed dead from the second run on).
    // Binding a remembered shortcut again asks the user nothing where the desktop does
    // as the portal's documentation recommends (GNOME, KDE Plasma).
    Bind();
}

void GlobalShortcutsSession::Bind() {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    const std::string description = Utf8FromWide(shortcut_.Description());
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(description.c_str()));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger", g_variant_new_string(preferred_.c_str()));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&shortcuts, "(sa{sv})", ShortcutId, &properties);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // No parent window: a Wayland window's handle for another client needs the
    // xdg-foreign protocol, and the desktop's dialog stands on its own.
    Ask("BindShortcuts",
        {g_variant_new_object_path(session_.c_str()), g_variant_builder_end(&shortcuts), g_variant_new_string("")},
        options, &GlobalShortcutsSession::Bound);
}

void GlobalShortcutsSession::Bound(std::uint32_t response, GVariant* results) {
    GVariant* raw = nullptr;
    if (response != 0 || !g_variant_lookup(results, "shortcuts", "@a(sa{sv})", &raw)) return Refused();
    const VariantRef shortcuts(raw);
    Report(shortcuts.get());
}

VariantRef GlobalShortcutsSession::FindShortcut(GVariant* shortcuts) {
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const char* id = nullptr;
    GVariant* raw = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &raw)) {
        VariantRef properties(raw);
        if (std::string_view(id) == ShortcutId) return properties;
    }
    return nullptr;
}

void GlobalShortcutsSession::Report(GVariant* shortcuts) {
    const VariantRef properties = FindShortcut(shortcuts);
    // Left out of the list: the desktop did not take it.
    if (!properties) return Refused();
    const char* trigger = nullptr;
    // A shortcut the desktop took without keys has no description of them, or an
    // empty one.
    if (g_variant_lookup(properties.get(), "trigger_description", "&s", &trigger) && *trigger)
        return input::ShortcutWayChanged(shortcut_, ShortcutWay::DesktopKeys, WideFromUtf8(trigger));
    input::ShortcutWayChanged(shortcut_, ShortcutWay::DesktopNoKeys, {});
}

void GlobalShortcutsSession::Activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
    auto& portal = *static_cast<GlobalShortcutsSession*>(self);
    const char* session = nullptr;
    const char* id = nullptr;
    g_variant_get(parameters, "(&o&st@a{sv})", &session, &id, nullptr, nullptr);
    // One press for each activation; the release (Deactivated) says nothing more.
    if (portal.session_ == session && std::string_view(id) == ShortcutId) input::ShortcutPressed(portal.shortcut_);
}

void GlobalShortcutsSession::ShortcutsChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                      GVariant* parameters, gpointer self) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa(sa{sv}))"))) return;
    auto& portal = *static_cast<GlobalShortcutsSession*>(self);
    const char* session = nullptr;
    GVariant* raw = nullptr;
    g_variant_get(parameters, "(&o@a(sa{sv}))", &session, &raw);
    const VariantRef shortcuts(raw);
    if (portal.session_ == session) portal.Report(shortcuts.get());
}

void GlobalShortcutsSession::SessionClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                                   gpointer self) {
    auto& portal = *static_cast<GlobalShortcutsSession*>(self);
    portal.session_.clear();
    portal.Refused();
}

void GlobalShortcutsSession::Refused() {
    activated_ = BusSignal();
    changed_ = BusSignal();
    closed_ = BusSignal();
    input::ShortcutWayChanged(shortcut_, ShortcutWay::DesktopRefused, {});
}

}  // namespace ui::gtk::portal
