#pragma once
// A request to the desktop portal (org.freedesktop.portal.Request, version 1, over
// GDBus): a portal method that answers later, once the desktop (often the user, in a
// dialog) has, through the Response signal of a Request object whose path the caller
// fixes with a token of its own. Every portal client of the program makes its requests
// through it: ScreenCast, Screenshot, GlobalShortcuts.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/desktop_portal.h"

namespace ui::gtk::portal {

// The portal's answer: `response` 0 (done), 1 (cancelled by the user) or 2 (anything
// else, refusals and failures), with its results (a{sv}, null when there are none).
struct PortalAnswer {
    bool taken = false;  // false: the portal refused the call itself (no such interface, bad arguments)
    std::uint32_t response = 2;
    VariantRef results;
};

class PortalRequest {
public:
    using Answered = std::function<void(PortalAnswer answer)>;

    // Calls `method` of the portal's `interface` with `arguments`, then the `options`
    // dictionary, to which it adds the request's handle_token. `answered` runs once, from
    // the thread's default main context of now, with the answer; never once the request
    // is destroyed. Destroying a request that has not been answered withdraws it (the
    // portal closes its dialog).
    PortalRequest(GDBusConnection* bus, const char* interface, const char* method,
                  std::initializer_list<GVariant*> arguments, GVariantBuilder& options, Answered answered);
    ~PortalRequest();
    PortalRequest(const PortalRequest&) = delete;
    PortalRequest& operator=(const PortalRequest&) = delete;

private:
    static void CallAnswered(GObject* bus, GAsyncResult* result, gpointer self);
    static void Responded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self);
    // Hands the answer over; the last thing the request does, since `answered` may
    // destroy it.
    void Deliver(PortalAnswer answer);

    ObjectRef<GDBusConnection> bus_;
    ObjectRef<GCancellable> cancellable_;
    std::string path_;  // the Request object's
    BusSignal response_;
    Answered answered_;  // empty once the answer was delivered
};

}  // namespace ui::gtk::portal
