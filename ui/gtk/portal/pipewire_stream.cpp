#include "ui/gtk/portal/pipewire_stream.h"

#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <span>

#include "ui/desktop_capture/frame_pixels.h"

namespace ui::gtk::portal {

namespace {

// The orders of 32-bit pixels the program can read, and how they lie in memory.
std::optional<FramePixels::Order> OrderOf(spa_video_format format) {
    switch (format) {
        case SPA_VIDEO_FORMAT_BGRx:
        case SPA_VIDEO_FORMAT_BGRA: return FramePixels::Order::BlueFirst;
        case SPA_VIDEO_FORMAT_RGBx:
        case SPA_VIDEO_FORMAT_RGBA: return FramePixels::Order::RedFirst;
        default: return std::nullopt;
    }
}

// What the program reads: raw video in one of those orders, of any size and rate.
// No modifier is offered, so the compositor sends no DMA-BUF, whose pixels would need
// a GPU to read.
const spa_pod* FormatsWanted(spa_pod_builder& builder) {
    const spa_rectangle size{1920, 1080}, smallest{1, 1}, largest{16384, 16384};
    const spa_fraction rate{0, 1}, slowest{0, 1}, fastest{1000, 1};
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest), SPA_FORMAT_VIDEO_framerate,
        SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest)));
}

// Buffers in memory the program can map: shared memory only.
const spa_pod* BuffersWanted(spa_pod_builder& builder) {
    return static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
                                   SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
}

// How many rectangles drawn a frame may tell: a compositor that drew more tells one
// that holds them all.
constexpr int DamageRectangles = 16;

// The rectangles drawn since the frame before, where the compositor tells them.
const spa_pod* DamageWanted(spa_pod_builder& builder) {
    constexpr int region = sizeof(spa_meta_region);
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
        SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(region * DamageRectangles, region, region * DamageRectangles)));
}

// The rectangles that a buffer says were drawn since the frame before, in the frame's
// pixels, into `rects`; none when it does not say: no damage in the buffer, or none
// filled in (a compositor that leaves the list empty says nothing either).
std::optional<std::span<const TRect>> DamageIn(spa_buffer& buffer, std::vector<TRect>& rects) {
    spa_meta* meta = spa_buffer_find_meta(&buffer, SPA_META_VideoDamage);
    if (!meta) return std::nullopt;
    rects.clear();
    const auto edge = [](std::int64_t start, std::uint32_t size) {
        return std::int32_t(std::min<std::int64_t>(start + size, std::numeric_limits<std::int32_t>::max()));
    };
    spa_meta_region* region = nullptr;
    spa_meta_for_each(region, meta) {
        if (!spa_meta_region_is_valid(region)) break;
        const spa_point& at = region->region.position;
        rects.push_back(TRect{at.x, at.y, edge(at.x, region->region.size.width), edge(at.y, region->region.size.height)});
    }
    if (rects.empty()) return std::nullopt;
    return std::span<const TRect>(rects);
}

// The frame a buffer holds, when it holds a whole one in `format`: compositors send
// empty buffers (the cursor moved alone), may mark one as corrupted, and a frame must
// lie within the bytes the buffer says are valid.
std::optional<FramePixels> FrameIn(const pw_buffer& buffer, const spa_video_info_raw& format) {
    const spa_buffer& held = *buffer.buffer;
    const auto order = OrderOf(format.format);
    if (!order || held.n_datas < 1 || !held.datas[0].data || !held.datas[0].chunk) return std::nullopt;
    const spa_data& data = held.datas[0];
    const spa_chunk& chunk = *data.chunk;
    const TSize size{std::int32_t(format.size.width), std::int32_t(format.size.height)};
    if ((chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) != 0 || chunk.stride < 0) return std::nullopt;
    const std::size_t stride = chunk.stride > 0 ? std::size_t(chunk.stride) : std::size_t(size.Width) * 4;
    const std::size_t valid = std::min<std::size_t>(data.maxsize, std::size_t(chunk.offset) + chunk.size);
    if (!FrameFitsBuffer(valid, chunk.offset, stride, size)) return std::nullopt;
    // A ScreenCast stream of a monitor shows it as it is shown, whatever its transform.
    return FramePixels{static_cast<const std::uint8_t*>(data.data) + chunk.offset, stride, size, *order, false,
                       MonitorTransform::Normal};
}

// The lock of PipeWire's thread, held for a scope.
class LoopLock {
public:
    explicit LoopLock(pw_thread_loop* loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
    ~LoopLock() { pw_thread_loop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pw_thread_loop* loop_;
};

}  // namespace

std::unique_ptr<PipeWireStream> PipeWireStream::Open(FileDescriptor remote, std::uint32_t node, std::wstring& error) {
    static const bool initialized = (pw_init(nullptr, nullptr), true);
    (void)initialized;
    std::unique_ptr<PipeWireStream> stream(new PipeWireStream);
    PipeWireStream& s = *stream;
    s.loop_ = pw_thread_loop_new("orbalise-screencast", nullptr);
    if (!s.loop_) {
        error = L"Le programme n\u2019a pas pu lancer la lecture du partage d\u2019écran";
        return nullptr;
    }
    s.context_ = pw_context_new(pw_thread_loop_get_loop(s.loop_), nullptr, 0);
    if (!s.context_ || pw_thread_loop_start(s.loop_) < 0) {
        error = L"Le programme n\u2019a pas pu lancer la lecture du partage d\u2019écran";
        return nullptr;
    }
    const LoopLock lock(s.loop_);
    // PipeWire takes the descriptor over, and closes it even on a failure.
    s.core_ = pw_context_connect_fd(s.context_, remote.release(), nullptr, 0);
    if (!s.core_) {
        error = L"Le programme n\u2019a pas pu se relier à PipeWire, qui transmet le partage d\u2019écran";
        return nullptr;
    }
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.error = OnCoreError;
        return events;
    }();
    pw_core_add_listener(s.core_, &s.coreListener_, &coreEvents, &s);
    s.stream_ = pw_stream_new(s.core_, "Orbalise",
                              pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!s.stream_) {
        error = L"Le programme n\u2019a pas pu ouvrir le flux du partage d\u2019écran";
        return nullptr;
    }
    static const pw_stream_events streamEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = OnStateChanged;
        events.param_changed = OnParamChanged;
        events.remove_buffer = OnRemoveBuffer;
        events.process = OnProcess;
        return events;
    }();
    pw_stream_add_listener(s.stream_, &s.streamListener_, &streamEvents, &s);
    std::uint8_t space[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    const spa_pod* params[] = {FormatsWanted(builder)};
    // Linked to the shared monitor's node alone: when that node goes (the desktop's
    // stream ended), the session manager would otherwise keep the stream waiting for
    // another source, without a word; told not to, it ends it, and a snapshot says so.
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_DONT_RECONNECT);
    if (pw_stream_connect(s.stream_, PW_DIRECTION_INPUT, node, flags, params, 1) < 0) {
        error = L"Le programme n\u2019a pas pu ouvrir le flux du partage d\u2019écran";
        return nullptr;
    }
    return stream;
}

PipeWireStream::~PipeWireStream() {
    if (loop_) pw_thread_loop_stop(loop_);  // PipeWire's thread calls nothing of ours after this
    if (stream_) pw_stream_destroy(stream_);  // takes back the held buffer with the others
    if (core_) pw_core_disconnect(core_);
    if (context_) pw_context_destroy(context_);
    if (loop_) pw_thread_loop_destroy(loop_);
}

bool PipeWireStream::Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from, TSize expected,
                            std::chrono::milliseconds wait, std::wstring& error) {
    const LoopLock lock(loop_);
    timespec until{};
    pw_thread_loop_get_time(loop_, &until, std::chrono::nanoseconds(wait).count());
    while (!newest_ && !ended_)
        if (pw_thread_loop_timed_wait_full(loop_, &until) != 0) break;
    if (ended_) {
        error = L"Le partage de l\u2019écran a pris fin (écran débranché ou partage retiré) : sélectionnez la zone de "
                L"nouveau";
        return false;
    }
    const auto frame = newest_ ? FrameIn(*newest_, format_) : std::nullopt;
    if (!frame) {
        error = L"Le bureau n\u2019a encore envoyé aucune image de l\u2019écran : réessayez dans un instant";
        return false;
    }
    if (frame->size != expected) {
        error = L"L\u2019écran partagé n\u2019a pas la taille de l\u2019écran de la zone : sélectionnez la zone de nouveau";
        return false;
    }
    if (from.X < 0 || from.Y < 0 || std::int64_t{from.X} + size.Width > expected.Width ||
        std::int64_t{from.Y} + size.Height > expected.Height) {
        error = L"La zone n\u2019est plus entièrement sur l\u2019écran";
        return false;
    }
    CopyFrameArea(*frame, TRect{from.X, from.Y, from.X + size.Width, from.Y + size.Height},
                  rows + stride * std::size_t(to.Y) + std::size_t(to.X) * 4, stride);
    return true;
}

std::shared_ptr<DrawnArea> PipeWireStream::Follow(const TRect& area) {
    auto followed = std::make_shared<DrawnArea>(area);
    const LoopLock lock(loop_);
    std::erase_if(followed_, [](const std::weak_ptr<DrawnArea>& f) { return f.expired(); });
    followed_.push_back(followed);
    return followed;
}

AreaDamage PipeWireStream::TakeDrawn(DrawnArea& area) {
    const LoopLock lock(loop_);
    const AreaDamage drawn = area.Take();
    return ended_ ? AreaDamage{true, std::nullopt} : drawn;
}

void PipeWireStream::OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
    auto& s = *static_cast<PipeWireStream*>(data);
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
        s.ended_ = true;
        pw_thread_loop_signal(s.loop_, false);
    }
}

void PipeWireStream::OnCoreError(void* data, std::uint32_t id, int, int, const char*) {
    auto& s = *static_cast<PipeWireStream*>(data);
    if (id != PW_ID_CORE) return;
    s.ended_ = true;
    pw_thread_loop_signal(s.loop_, false);
}

void PipeWireStream::OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto& s = *static_cast<PipeWireStream*>(data);
    if (id != SPA_PARAM_Format || !param) return;
    spa_video_info_raw format{};
    if (spa_format_video_raw_parse(param, &format) < 0) return;
    s.format_ = format;
    std::uint8_t space[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    const spa_pod* params[] = {BuffersWanted(builder), DamageWanted(builder)};
    pw_stream_update_params(s.stream_, params, 2);
}

void PipeWireStream::OnRemoveBuffer(void* data, pw_buffer* buffer) {
    auto& s = *static_cast<PipeWireStream*>(data);
    if (s.newest_ == buffer) s.newest_ = nullptr;
}

void PipeWireStream::OnProcess(void* data) {
    auto& s = *static_cast<PipeWireStream*>(data);
    pw_buffer* newest = nullptr;
    while (pw_buffer* buffer = pw_stream_dequeue_buffer(s.stream_)) {
        const bool read = FrameIn(*buffer, s.format_).has_value();
        const auto drawn = DamageIn(*buffer->buffer, s.damage_);
        // A ScreenCast stream of a monitor shows it as it is shown.
        const FrameLayout layout{TSize{std::int32_t(s.format_.size.width), std::int32_t(s.format_.size.height)},
                                 MonitorTransform::Normal};
        for (const auto& followed : s.followed_)
            if (const auto area = followed.lock()) area->FrameCame(layout, drawn, read);
        if (!read) {
            pw_stream_queue_buffer(s.stream_, buffer);
            continue;
        }
        if (newest) pw_stream_queue_buffer(s.stream_, newest);
        newest = buffer;
    }
    if (!newest) return;
    if (s.newest_) pw_stream_queue_buffer(s.stream_, s.newest_);
    s.newest_ = newest;
    pw_thread_loop_signal(s.loop_, false);
}

}  // namespace ui::gtk::portal
