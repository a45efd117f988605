#include "ui/gtk/portal/screencast.h"

#include <utility>
#include <vector>

#include "ui/desktop_capture/screencast_share.h"
#include "ui/gtk/file_descriptor.h"
#include "ui/gtk/portal/restore_token.h"

namespace ui::gtk::portal {

namespace {

constexpr const char* ScreencastInterface = "org.freedesktop.portal.ScreenCast";
// How long a snapshot waits for the stream's first frame: the stream starts as the
// user shares the monitor, and the frame follows within moments.
constexpr std::chrono::milliseconds FirstFrameWait{1500};
constexpr guint32 MonitorSource = 1;    // AvailableSourceTypes' and types' bit for monitors
constexpr guint32 HiddenCursor = 1;     // cursor_mode
constexpr guint32 PersistUntilRevoked = 2;  // persist_mode: a restore token for the next runs

const wchar_t* const NotYetShared =
    L"Le bureau ne partage pas encore l\u2019écran : choisissez l\u2019écran de la zone dans la fenêtre de partage "
    L"d\u2019écran du bureau, puis reprenez le cliché";
const wchar_t* const NotOpened = L"Le portail de bureau n\u2019a pas ouvert de partage d\u2019écran";

// The streams of a started share, as the desktop describes them, and their PipeWire
// nodes.
void ReadStreams(GVariant* results, std::vector<SharedStream>& streams, std::vector<std::uint32_t>& nodes) {
    GVariant* raw = nullptr;
    if (!results || !g_variant_lookup(results, "streams", "@a(ua{sv})", &raw)) return;
    const VariantRef described(raw);
    GVariantIter iter;
    g_variant_iter_init(&iter, described.get());
    guint32 node = 0;
    GVariant* rawProperties = nullptr;
    while (g_variant_iter_next(&iter, "(u@a{sv})", &node, &rawProperties)) {
        const VariantRef properties(rawProperties);
        SharedStream stream;
        gint32 x = 0, y = 0;
        if (g_variant_lookup(properties.get(), "position", "(ii)", &x, &y)) stream.position = TPoint{x, y};
        if (g_variant_lookup(properties.get(), "size", "(ii)", &x, &y)) stream.size = TSize{x, y};
        streams.push_back(stream);
        nodes.push_back(node);
    }
}

}  // namespace

// The stream's frames tell what was drawn. While the desktop is asked there is nothing
// to look at yet. Once it refused, or the sharing ended, there is no stream: every look
// may have changed, and its copy says why it cannot be made.
class ScreencastCapture::Watch final : public AreaWatch {
public:
    Watch(ScreencastCapture& capture, const TRect& area) : capture_(capture), area_(area) {}

    // Where: as the frames that the look took say they drew in the zone.
    AreaDrawing Changed() override {
        PipeWireStream* stream = capture_.stream_.get();
        if (!stream) {
            followed_.reset();
            if (capture_.request_) return {AreaChange::NotShownYet, {}};
            return {AreaChange::Drawn, {}};
        }
        // A capture opens one stream at most: the one followed, once it is.
        if (!followed_) {
            followed_ = stream->Follow(area_);
            return {AreaChange::Drawn, {}};
        }
        return DrawingOf(stream->TakeDrawn(*followed_));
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
    const VariantRef types = PortalProperty(bus.get(), ScreencastInterface, "AvailableSourceTypes");
    return types && g_variant_is_of_type(types.get(), G_VARIANT_TYPE_UINT32) &&
           (g_variant_get_uint32(types.get()) & MonitorSource) != 0;
}

ScreencastCapture::ScreencastCapture(wayland::Outputs& outputs, const wayland::Output& output)
    : outputs_(outputs),
      global_(output.global),
      pixels_(output.geometry.Pixels()),
      logical_(output.geometry.logical),
      bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    if (!bus_) {
        refusal_ = NotOpened;
        return;
    }
    Ask(LoadRestoreToken());
}

ScreencastCapture::~ScreencastCapture() {
    stream_.reset();
    request_.reset();
    CloseSession();
}

void ScreencastCapture::Ask(const std::string& token) {
    token_ = token;
    const std::string sessionToken = NewObjectToken();
    session_ = PortalObjectPath(bus_.get(), "session", sessionToken);
    closed_ = BusSignal(bus_.get(), SessionInterface, "Closed", session_.c_str(), SessionClosed, this);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(sessionToken.c_str()));
    request_ = std::make_unique<PortalRequest>(bus_.get(), ScreencastInterface, "CreateSession",
                                               std::initializer_list<GVariant*>{}, options,
                                               [this](PortalAnswer answer) { SessionCreated(answer); });
}

// Each answer ends its request (request.h lets it), and makes the next one.
void ScreencastCapture::SessionCreated(const PortalAnswer& answer) {
    request_.reset();
    const char* session = nullptr;
    if (answer.response != 0) return Refuse(NotOpened);
    // The portal says where it made the session ('s', as it has always sent it).
    if (g_variant_lookup(answer.results.get(), "session_handle", "&s", &session) && g_variant_is_object_path(session) &&
        session_ != session) {
        session_ = session;
        closed_ = BusSignal(bus_.get(), SessionInterface, "Closed", session, SessionClosed, this);
    }
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(MonitorSource));
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "cursor_mode", g_variant_new_uint32(HiddenCursor));
    g_variant_builder_add(&options, "{sv}", "persist_mode", g_variant_new_uint32(PersistUntilRevoked));
    if (!token_.empty())
        g_variant_builder_add(&options, "{sv}", "restore_token", g_variant_new_string(token_.c_str()));
    request_ = std::make_unique<PortalRequest>(
        bus_.get(), ScreencastInterface, "SelectSources",
        std::initializer_list<GVariant*>{g_variant_new_object_path(session_.c_str())}, options,
        [this](PortalAnswer given) { SourcesSelected(given); });
}

void ScreencastCapture::SourcesSelected(const PortalAnswer& answer) {
    request_.reset();
    if (answer.response != 0 && !token_.empty()) {
        // A kept token the portal rejects (damaged, or from another portal) must not
        // keep the monitor from being shared: the user is asked as the first time.
        CloseSession();
        return Ask({});
    }
    if (answer.response != 0) return Refuse(NotOpened);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // No parent window: the overlay that opens the screen is closing as the dialog
    // appears.
    request_ = std::make_unique<PortalRequest>(
        bus_.get(), ScreencastInterface, "Start",
        std::initializer_list<GVariant*>{g_variant_new_object_path(session_.c_str()), g_variant_new_string("")},
        options, [this](PortalAnswer given) { Started(given); });
}

void ScreencastCapture::Started(const PortalAnswer& answer) {
    request_.reset();
    if (answer.response != 0)
        return Refuse(L"Le partage de l\u2019écran a été refusé : sélectionnez la zone de nouveau pour le demander "
                      L"encore");
    Share(answer.results.get());
}

void ScreencastCapture::Share(GVariant* results) {
    std::vector<SharedStream> streams;
    std::vector<std::uint32_t> nodes;
    ReadStreams(results, streams, nodes);
    outputs_.Roundtrip();  // monitors come and go
    std::vector<LaidOutMonitor> others;
    for (const auto& output : outputs_.All())
        if (output->global != global_) others.push_back({output->geometry.logical, output->geometry.Pixels()});
    const ShareJudgement judged = JudgeScreencastShare(!token_.empty(), streams, {logical_, pixels_}, others);
    switch (judged.verdict) {
        case ShareVerdict::AskAgain:
            ForgetRestoreToken();
            CloseSession();
            return Ask({});
        case ShareVerdict::Refuse: return Refuse(judged.refusal);
        case ShareVerdict::ReadAndKeepToken: {
            // Each token serves once: the desktop's new one, or none at all.
            const char* token = nullptr;
            if (g_variant_lookup(results, "restore_token", "&s", &token) && IsRestoreTokenText(token))
                KeepRestoreToken(token);
            else
                ForgetRestoreToken();
            break;
        }
        case ShareVerdict::Read: break;
    }
    GError* raw = nullptr;
    GUnixFDList* rawDescriptors = nullptr;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    const VariantRef handle(g_dbus_connection_call_with_unix_fd_list_sync(
        bus_.get(), PortalName, PortalPath, ScreencastInterface, "OpenPipeWireRemote",
        g_variant_new("(oa{sv})", session_.c_str(), &options), G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE,
        PortalCallTimeMs, nullptr, &rawDescriptors, nullptr, &raw));
    const ObjectRef<GUnixFDList> descriptors(rawDescriptors);
    ErrorRef error(raw);
    gint32 index = -1;
    if (handle) g_variant_get(handle.get(), "(h)", &index);
    raw = nullptr;
    FileDescriptor remote(descriptors && index >= 0 ? g_unix_fd_list_get(descriptors.get(), index, &raw) : -1);
    error.reset(raw);
    if (!remote) return Refuse(L"Le bureau n\u2019a pas ouvert le flux du partage d\u2019écran");
    std::wstring failure;
    stream_ = PipeWireStream::Open(std::move(remote), nodes.front(), failure);
    if (!stream_) Refuse(failure);
}

void ScreencastCapture::SessionClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                      GVariant*, gpointer self) {
    auto& capture = *static_cast<ScreencastCapture*>(self);
    capture.stream_.reset();
    capture.session_.clear();
    capture.refusal_ = L"Le partage de l\u2019écran a pris fin (écran débranché ou partage retiré) : sélectionnez la "
                       L"zone de nouveau";
    capture.closed_ = BusSignal();
}

// Ends a sharing the program cannot use, so that the desktop stops showing it.
void ScreencastCapture::Refuse(const std::wstring& reason) {
    refusal_ = reason;
    CloseSession();
}

void ScreencastCapture::CloseSession() {
    closed_ = BusSignal();
    if (session_.empty()) return;
    ClosePortalObject(bus_.get(), session_, SessionInterface);
    session_.clear();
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
