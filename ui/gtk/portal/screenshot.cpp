#include "ui/gtk/portal/screenshot.h"

#include <gio/gio.h>

#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/desktop_portal.h"
#include "ui/gtk/portal/request.h"

namespace ui::gtk::portal {

namespace {

constexpr const char* ScreenshotInterface = "org.freedesktop.portal.Screenshot";
// The first time, a desktop may ask the user whether programs may take screenshots
// (xdg-desktop-portal's access dialog); the answer must have time to come.
constexpr guint AnswerTimeMs = 60000;

ObjectRef<GDBusConnection> SessionBus() {
    GError* raw = nullptr;
    ObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    const ErrorRef error(raw);
    return bus;
}

// The press waits for the desktop's answer on a main context of its own, made the
// thread's default for that time: the portal's answer is dispatched there, and nothing
// else of the program runs in the middle of the snapshot (no other press, click, timer
// tick or report, which wait in the program's context until the answer came).
class OwnMainContext {
public:
    OwnMainContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    ~OwnMainContext() {
        // What was dispatched to it after its last use (a late answer) goes now.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    OwnMainContext(const OwnMainContext&) = delete;
    OwnMainContext& operator=(const OwnMainContext&) = delete;
    GMainContext* get() const { return context_; }

private:
    GMainContext* context_;
};

// Sets `Expired` once the time is over, while `context` runs.
class Deadline {
public:
    Deadline(GMainContext* context, guint milliseconds) : source_(g_timeout_source_new(milliseconds)) {
        g_source_set_callback(source_, Expire, &expired_, nullptr);
        g_source_attach(source_, context);
    }
    ~Deadline() {
        g_source_destroy(source_);
        g_source_unref(source_);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    bool Expired() const { return expired_; }

private:
    static gboolean Expire(gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
    }
    GSource* source_;
    bool expired_ = false;
};

}  // namespace

bool ScreenshotPortalExists() {
    const ObjectRef<GDBusConnection> bus = SessionBus();
    return bus && PortalProperty(bus.get(), ScreenshotInterface, "version");
}

std::optional<std::string> TakeDesktopScreenshot(std::wstring& error) {
    const ObjectRef<GDBusConnection> bus = SessionBus();
    if (!bus || !g_dbus_connection_get_unique_name(bus.get())) {
        error = L"Le programme n\u2019est pas relié au bus D-Bus de la session, par lequel le bureau donne ses "
                L"captures d\u2019écran";
        return std::nullopt;
    }
    const OwnMainContext context;  // before the request, whose answer comes there
    std::optional<PortalAnswer> answer;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    {
        const PortalRequest request(bus.get(), ScreenshotInterface, "Screenshot", {g_variant_new_string("")},
                                    options, [&answer](PortalAnswer given) { answer = std::move(given); });
        const Deadline deadline(context.get(), AnswerTimeMs);
        while (!answer && !deadline.Expired()) g_main_context_iteration(context.get(), TRUE);
    }  // withdrawn, when not answered
    if (!answer) {
        error = L"Le bureau n\u2019a pas rendu la capture d\u2019écran demandée dans la minute";
        return std::nullopt;
    }
    if (!answer->taken) {
        error = L"Le portail de bureau n\u2019a pas accepté la demande de capture d\u2019écran";
        return std::nullopt;
    }
    if (answer->response == 1) {
        error = L"La capture d\u2019écran a été annulée sur le bureau";
        return std::nullopt;
    }
    const char* uri = nullptr;
    if (answer->response != 0 || !answer->results) {
        error = L"Le bureau a refusé la capture d\u2019écran, ou n\u2019a pas pu la faire (une autorisation refusée "
                L"aux applications se rend dans les réglages de confidentialité du bureau)";
        return std::nullopt;
    }
    if (!g_variant_lookup(answer->results.get(), "uri", "&s", &uri) || *uri == '\0') {
        error = L"Le bureau n\u2019a pas dit où il a écrit la capture d\u2019écran";
        return std::nullopt;
    }
    return std::string(uri);
}

}  // namespace ui::gtk::portal
