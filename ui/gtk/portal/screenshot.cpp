#include "ui/gtk/portal/screenshot.h"

#include <gio/gio.h>

#include "ui/gtk/portal/desktop_portal.h"
#include "ui/gtk/object_ref.h"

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

struct Answer {
    bool came = false;
    guint32 response = 2;  // "other": also what a malformed answer counts as
    VariantRef results;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
    auto& answer = *static_cast<Answer*>(data);
    answer.came = true;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &answer.response, &results);
    answer.results.reset(results);
}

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

// Withdraws a request whose answer the program no longer waits for.
void CloseRequest(GDBusConnection* bus, const std::string& request) {
    g_dbus_connection_call(bus, PortalName, request.c_str(), "org.freedesktop.portal.Request", "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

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
    static unsigned requests = 0;  // the main thread's alone
    const std::string token = "orbalise" + std::to_string(++requests);
    const std::string request = PortalObjectPath(bus.get(), "request", token);
    const OwnMainContext context;
    Answer answer;
    // Before the request, so that no answer comes unseen; dispatched in the context that
    // is the default now.
    const BusSignal subscription(bus.get(), "org.freedesktop.portal.Request", "Response", request.c_str(), OnResponse,
                                 &answer);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    GError* raw = nullptr;
    const VariantRef handle(g_dbus_connection_call_sync(bus.get(), PortalName, PortalPath, ScreenshotInterface,
                                                        "Screenshot", g_variant_new("(sa{sv})", "", &options),
                                                        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, PortalCallTimeMs,
                                                        nullptr, &raw));
    const ErrorRef callError(raw);
    if (!handle) {
        error = L"Le portail de bureau n\u2019a pas accepté la demande de capture d\u2019écran";
        return std::nullopt;
    }
    const char* made = nullptr;
    g_variant_get(handle.get(), "(&o)", &made);
    if (request != made) {  // a portal older than the requests' tokens (0.9, 2018)
        CloseRequest(bus.get(), made);
        error = L"Le portail de bureau est trop ancien pour donner ses captures d\u2019écran au programme";
        return std::nullopt;
    }
    const Deadline deadline(context.get(), AnswerTimeMs);
    while (!answer.came && !deadline.Expired()) g_main_context_iteration(context.get(), TRUE);
    if (!answer.came) {
        CloseRequest(bus.get(), request);
        error = L"Le bureau n\u2019a pas rendu la capture d\u2019écran demandée dans la minute";
        return std::nullopt;
    }
    if (answer.response == 1) {
        error = L"La capture d\u2019écran a été annulée sur le bureau";
        return std::nullopt;
    }
    const char* uri = nullptr;
    if (answer.response != 0 || !answer.results) {
        error = L"Le bureau a refusé la capture d\u2019écran, ou n\u2019a pas pu la faire (une autorisation refusée "
                L"aux applications se rend dans les réglages de confidentialité du bureau)";
        return std::nullopt;
    }
    if (!g_variant_lookup(answer.results.get(), "uri", "&s", &uri) || *uri == '\0') {
        error = L"Le bureau n\u2019a pas dit où il a écrit la capture d\u2019écran";
        return std::nullopt;
    }
    return std::string(uri);
}

}  // namespace ui::gtk::portal
