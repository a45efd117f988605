#include "ui/gtk/portal/request.h"

#include <utility>
#include <vector>

namespace ui::gtk::portal {

namespace {

constexpr const char* RequestInterface = "org.freedesktop.portal.Request";

}  // namespace

PortalRequest::PortalRequest(GDBusConnection* bus, const char* interface, const char* method,
                             std::initializer_list<GVariant*> arguments, GVariantBuilder& options, Answered answered)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))), cancellable_(g_cancellable_new()), answered_(std::move(answered)) {
    const std::string token = NewObjectToken();
    path_ = PortalObjectPath(bus, "request", token);
    // Before the call, so that no answer comes unseen.
    response_ = BusSignal(bus, RequestInterface, "Response", path_.c_str(), Responded, this);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    std::vector<GVariant*> children(arguments);
    children.push_back(g_variant_builder_end(&options));
    g_dbus_connection_call(bus, PortalName, PortalPath, interface, method,
                           g_variant_new_tuple(children.data(), children.size()), G_VARIANT_TYPE("(o)"),
                           G_DBUS_CALL_FLAGS_NONE, PortalCallTimeMs, cancellable_.get(), CallAnswered, this);
}

PortalRequest::~PortalRequest() {
    g_cancellable_cancel(cancellable_.get());
    if (!answered_) return;
    ClosePortalObject(bus_.get(), path_, RequestInterface);
}

// Runs with a cancelled error once the request is destroyed, whatever the call's reply:
// only then may it touch the request.
void PortalRequest::CallAnswered(GObject* bus, GAsyncResult* result, gpointer self) {
    GError* raw = nullptr;
    const VariantRef handle(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
    const ErrorRef error(raw);
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    auto& request = *static_cast<PortalRequest*>(self);
    if (!request.answered_) return;  // answered before the call's reply came
    if (!handle) return request.Deliver(PortalAnswer{});
    // A portal older than the documented paths (before 0.9) names its own object: the
    // answer comes from there.
    const char* path = nullptr;
    g_variant_get(handle.get(), "(&o)", &path);
    if (request.path_ == path) return;
    request.path_ = path;
    request.response_ = BusSignal(request.bus_.get(), RequestInterface, "Response", path, Responded, &request);
}

void PortalRequest::Responded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                              GVariant* parameters, gpointer self) {
    auto& request = *static_cast<PortalRequest*>(self);
    PortalAnswer answer;
    answer.taken = true;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &answer.response, &results);
        answer.results.reset(results);
    }  // else a malformed answer, which counts as a failure
    request.Deliver(std::move(answer));
}

void PortalRequest::Deliver(PortalAnswer answer) {
    response_ = BusSignal();
    const Answered answered = std::exchange(answered_, nullptr);
    answered(std::move(answer));
}

}  // namespace ui::gtk::portal
