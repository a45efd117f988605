#pragma once
// The shortcut bound by the desktop through the GlobalShortcuts desktop portal
// (org.freedesktop.portal.GlobalShortcuts version 1 and later: GNOME 48 and later, KDE
// Plasma), where no program may hold keys: the program binds its
// shortcut at each run, the desktop (the first time often the user, in a dialog) gives
// it keys or not and remembers them, and each press comes back as a signal. Debian's
// portal knows no such portal: it is spoken from its documented interface.

#include <gio/gio.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/desktop_portal.h"
#include "ui/gtk/portal/request.h"
#include "ui/shortcut.h"

namespace ui::gtk::portal {

class GlobalShortcutsSession {
public:
    // Asks the session's desktop portal, if it offers GlobalShortcuts, to bind keys to
    // `shortcut` under its description, `preferred` being the keys the program would
    // like; the keys of an earlier run, remembered under the program's application id
    // (ui/gtk/portal/host_registry.h), are kept. The answers come through input::ShortcutWayChanged, the presses through
    // input::ShortcutPressed; nothing at all where the portal offers no such thing.
    GlobalShortcutsSession(GDBusConnection* bus, GlobalShortcut& shortcut, const ShortcutKeys& preferred);
    // Closes the session, and the desktop forgets the keys' link to this run.
    ~GlobalShortcutsSession();
    GlobalShortcutsSession(const GlobalShortcutsSession&) = delete;
    GlobalShortcutsSession& operator=(const GlobalShortcutsSession&) = delete;

private:
    using Answered = void (GlobalShortcutsSession::*)(std::uint32_t response, GVariant* results);

    static void VersionRead(GObject* bus, GAsyncResult* result, gpointer self);
    static void Activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self);
    static void ShortcutsChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GVariant* parameters, gpointer self);
    static void SessionClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                              GVariant* parameters, gpointer self);

    // Calls a portal method that answers through a request (request.h); `answered`
    // takes the answer.
    void Ask(const char* method, std::initializer_list<GVariant*> arguments, GVariantBuilder& options,
             Answered answered);
    void CreateSession();
    void SessionCreated(std::uint32_t response, GVariant* results);
    // What the desktop remembers for the program already, its keys for the tooltip;
    // then the binding, which makes them this session's.
    void Listed(std::uint32_t response, GVariant* results);
    void Bind();
    void Bound(std::uint32_t response, GVariant* results);
    // The properties of the program's shortcut in a list of the desktop's, null when
    // it is not there.
    static VariantRef FindShortcut(GVariant* shortcuts);
    // The desktop's list of the session's shortcuts, as the tooltip tells it.
    void Report(GVariant* shortcuts);
    void Refused();

    ObjectRef<GDBusConnection> bus_;
    GlobalShortcut& shortcut_;
    std::string preferred_;
    ObjectRef<GCancellable> cancellable_;
    std::unique_ptr<PortalRequest> request_;  // the last one made
    std::string session_;  // the session's object, empty until it is made and once it ends
    BusSignal activated_;
    BusSignal changed_;
    BusSignal closed_;
};

}  // namespace ui::gtk::portal
