#include "ui/gtk/portal/screencast.h"

#include "ui/gtk/portal/desktop_portal.h"
#include "ui/gtk/portal/restore_token.h"

namespace ui::gtk::portal {

namespace {

// How long a snapshot waits for the stream's first frame: the stream starts as the
// user shares the monitor, and the frame follows within moments.
constexpr std::chrono::milliseconds FirstFrameWait{1500};
constexpr guint32 MonitorSource = 1;  // AvailableSourceTypes' bit for monitors

const wchar_t* const NotYetShared =
    L"Le bureau ne partage pas encore l\u2019écran : choisissez l\u2019écran de la zone dans la fenêtre de partage "
    L"d\u2019écran du bureau, puis reprenez le cliché";

}  // namespace

SessionClosedSignals::SessionClosedSignals() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    if (!bus_) return;
    // The same connection as libportal's (the process's session bus), whose own
    // subscription then receives them.
    closed_ = BusSignal(
        bus_.get(), "org.freedesktop.portal.Session", "Closed", nullptr,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer) {}, nullptr);
}

struct ScreencastCapture::Asking {
    ScreencastCapture* capture;
};

// The stream's frames tell what was drawn. While the desktop is asked there is nothing
// to look at yet. Once it refused, or the sharing ended, there is no stream: every look
// may have changed, and its copy says why it cannot be made.
class ScreencastCapture::Watch final : public AreaWatch {
public:
    Watch(ScreencastCapture& capture, const TRect& area) : capture_(capture), area_(area) {}

    std::optional<bool> Changed() override {
        PipeWireStream* stream = capture_.stream_.get();
        if (!stream) {
            followed_.reset();
            if (capture_.asking_) return std::nullopt;
            return true;
        }
        // A capture opens one stream at most: the one followed, once it is.
        if (!followed_) {
            followed_ = stream->Follow(area_);
            return true;
        }
        return stream->TakeChanged(*followed_);
    }

private:
    ScreencastCapture& capture_;
    TRect area_;
    std::shared_ptr<DrawnArea> followed_;
};

bool ScreencastPortalSharesMonitors() {
    GError* raw = nullptr;
    const ObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
    const ErrorRef error(raw);
    if (!bus) return false;
    const VariantRef types = PortalProperty(bus.get(), "org.freedesktop.portal.ScreenCast", "AvailableSourceTypes");
    return types && g_variant_is_of_type(types.get(), G_VARIANT_TYPE_UINT32) &&
           (g_variant_get_uint32(types.get()) & MonitorSource) != 0;
}

ScreencastCapture::ScreencastCapture(wayland::Outputs& outputs, const wayland::Output& output)
    : outputs_(outputs),
      global_(output.global),
      pixels_(output.geometry.Pixels()),
      logical_(output.geometry.logical),
      portal_(xdp_portal_new()),
      cancellable_(g_cancellable_new()),
      asking_(new Asking{this}) {
    Ask(LoadRestoreToken());
}

void ScreencastCapture::Ask(const std::string& token) {
    tokenGiven_ = !token.empty();
    xdp_portal_create_screencast_session(portal_.get(), XDP_OUTPUT_MONITOR, XDP_SCREENCAST_FLAG_NONE,
                                         XDP_CURSOR_MODE_HIDDEN, XDP_PERSIST_MODE_PERSISTENT,
                                         tokenGiven_ ? token.c_str() : nullptr, cancellable_.get(), Created, asking_);
}

ScreencastCapture::~ScreencastCapture() {
    stream_.reset();
    if (asking_) asking_->capture = nullptr;  // its answer, when it comes, finds no one
    g_cancellable_cancel(cancellable_.get());
    if (session_) {
        g_signal_handlers_disconnect_by_data(session_.get(), this);
        xdp_session_close(session_.get());
    }
}

// Each request's answer owns its `Asking`, and hands it on to the next request.
void ScreencastCapture::Created(GObject* portal, GAsyncResult* result, gpointer data) {
    GError* raw = nullptr;
    ObjectRef<XdpSession> session(xdp_portal_create_screencast_session_finish(XDP_PORTAL(portal), result, &raw));
    const ErrorRef error(raw);
    std::unique_ptr<Asking> asking(static_cast<Asking*>(data));
    ScreencastCapture* capture = asking->capture;
    if (!capture) {
        if (session) xdp_session_close(session.get());
        return;
    }
    if (!session && capture->tokenGiven_) {
        // A kept token the portal rejects (damaged, or from another portal) must not
        // keep the monitor from being shared: the user is asked as the first time.
        asking.release();
        capture->Ask({});
        return;
    }
    if (!session) {
        capture->asking_ = nullptr;
        capture->refusal_ = L"Le portail de bureau n\u2019a pas ouvert de partage d\u2019écran";
        return;
    }
    capture->session_ = std::move(session);
    g_signal_connect(capture->session_.get(), "closed", G_CALLBACK(Closed), capture);
    xdp_session_start(capture->session_.get(), nullptr, capture->cancellable_.get(), Started, asking.release());
}

void ScreencastCapture::Started(GObject* session, GAsyncResult* result, gpointer data) {
    GError* raw = nullptr;
    const bool started = xdp_session_start_finish(XDP_SESSION(session), result, &raw);
    const ErrorRef error(raw);
    const std::unique_ptr<Asking> asking(static_cast<Asking*>(data));
    ScreencastCapture* capture = asking->capture;
    if (!capture) return;
    capture->asking_ = nullptr;
    if (!started) {
        capture->refusal_ = L"Le partage de l\u2019écran a été refusé : sélectionnez la zone de nouveau pour le "
                            L"demander encore";
        return;
    }
    capture->Share();
}

void ScreencastCapture::Closed(XdpSession*, gpointer data) {
    auto* capture = static_cast<ScreencastCapture*>(data);
    capture->stream_.reset();
    capture->refusal_ = L"Le partage de l\u2019écran a pris fin (écran débranché ou partage retiré) : sélectionnez la "
                        L"zone de nouveau";
}

// The desktop shared a monitor: the user's pick, or the token's, which need not be the
// zone's.
void ScreencastCapture::Share() {
    if (GlibMemory<char> token{xdp_session_get_restore_token(session_.get())}) KeepRestoreToken(token.get());
    GVariant* streams = xdp_session_get_streams(session_.get());  // the session's
    if (!streams || g_variant_n_children(streams) == 0) return Refuse(L"Le bureau n\u2019a partagé aucun écran");
    guint32 node = 0;
    GVariant* described = nullptr;
    g_variant_get_child(streams, 0, "(u@a{sv})", &node, &described);
    const VariantRef properties(described);
    gint32 x = 0, y = 0;
    if (g_variant_lookup(properties.get(), "position", "(ii)", &x, &y) && (x != logical_.Left || y != logical_.Top))
        return Refuse(L"Le bureau partage un autre écran que celui de la zone : sélectionnez la zone de nouveau et "
                      L"choisissez son écran");
    const int remote = xdp_session_open_pipewire_remote(session_.get());
    if (remote < 0) return Refuse(L"Le bureau n\u2019a pas ouvert le flux du partage d\u2019écran");
    std::wstring error;
    stream_ = PipeWireStream::Open(remote, node, error);
    if (!stream_) Refuse(error);
}

// Ends a sharing the program cannot use, so that the desktop stops showing it.
void ScreencastCapture::Refuse(const std::wstring& reason) {
    refusal_ = reason;
    g_signal_handlers_disconnect_by_data(session_.get(), this);
    xdp_session_close(session_.get());
}

std::unique_ptr<AreaWatch> ScreencastCapture::WatchArea(const TRect& area) {
    return std::make_unique<Watch>(*this, area);
}

std::optional<TSize> ScreencastCapture::Pixels() { return outputs_.PixelsNow(global_); }

bool ScreencastCapture::Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from,
                             std::wstring& error) {
    if (!stream_) {
        error = refusal_.empty() ? NotYetShared : refusal_;
        return false;
    }
    return stream_->Copy(rows, stride, to, size, from, pixels_, FirstFrameWait, error);
}

}  // namespace ui::gtk::portal
