#include "ui/gtk/wayland/wlr_screencopy.h"

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "ui/desktop_capture/drawn_area.h"
#include "ui/desktop_capture/frame_pixels.h"
#include "ui/desktop_capture/monitor_geometry.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace ui::gtk::wayland {

namespace {

// A compositor that has not answered by then will not.
constexpr std::chrono::seconds AnswerTime{5};

// What one capture said of itself.
struct Frame {
    std::uint32_t format = 0;
    std::int32_t width = 0, height = 0, stride = 0;
    bool sharedMemory = false;  // a wl_shm buffer was offered
    bool described = false;     // every kind of buffer has been told
    bool bottomUp = false;
    bool ready = false;
    bool failed = false;
    std::vector<TRect> damage;  // of a copy with damage: what was drawn since the last one
};

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width, std::uint32_t height,
              std::uint32_t stride) {
    auto& frame = *static_cast<Frame*>(data);
    frame.format = format;
    frame.width = static_cast<std::int32_t>(width);
    frame.height = static_cast<std::int32_t>(height);
    frame.stride = static_cast<std::int32_t>(stride);
    frame.sharedMemory = true;
}

void OnFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<Frame*>(data)->bottomUp = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void OnReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
    static_cast<Frame*>(data)->ready = true;
}

void OnFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->failed = true; }
void OnDamage(void* data, zwlr_screencopy_frame_v1*, std::uint32_t x, std::uint32_t y, std::uint32_t width,
              std::uint32_t height) {
    const auto edge = [](std::uint64_t value) {
        return std::int32_t(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
    };
    static_cast<Frame*>(data)->damage.push_back(TRect{edge(x), edge(y), edge(std::uint64_t{x} + width),
                                                      edge(std::uint64_t{y} + height)});
}
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->described = true; }

constexpr zwlr_screencopy_frame_v1_listener FrameListener{OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                          OnDamage, OnDmabuf, OnBufferDone};

struct FrameObject {
    zwlr_screencopy_frame_v1* frame;
    explicit FrameObject(zwlr_screencopy_frame_v1* made) : frame(made) {}
    ~FrameObject() { zwlr_screencopy_frame_v1_destroy(frame); }
    FrameObject(const FrameObject&) = delete;
    FrameObject& operator=(const FrameObject&) = delete;
};

// A capture of `output` asked for, once the compositor has described its buffers; false
// when it failed or did not answer in time.
bool Described(Outputs& outputs, const FrameObject& capture, Frame& frame) {
    zwlr_screencopy_frame_v1_add_listener(capture.frame, &FrameListener, &frame);
    // Before version 3 the wl_shm buffer is the only kind, and told first.
    const bool listsKinds = outputs.ScreencopyVersion() >= 3;
    return outputs.WaitFor([&] { return frame.failed || (listsKinds ? frame.described : frame.sharedMemory); },
                           AnswerTime) &&
           !frame.failed;
}

// The orders of 32-bit pixels the program can read, and how they lie in memory.
std::optional<FramePixels::Order> OrderOf(std::uint32_t format) {
    switch (format) {
        case WL_SHM_FORMAT_XRGB8888:
        case WL_SHM_FORMAT_ARGB8888: return FramePixels::Order::BlueFirst;
        case WL_SHM_FORMAT_XBGR8888:
        case WL_SHM_FORMAT_ABGR8888: return FramePixels::Order::RedFirst;
        default: return std::nullopt;
    }
}

std::wstring SizeText(TSize size) { return std::to_wstring(size.Width) + L" \u00D7 " + std::to_wstring(size.Height); }

}  // namespace

ScreencopyCapture::ScreencopyCapture(Outputs& outputs, const Output& output)
    : outputs_(outputs), global_(output.global), pixels_(output.geometry.Pixels()) {}

std::optional<TSize> ScreencopyCapture::Pixels() { return outputs_.PixelsNow(global_); }

bool ScreencopyCapture::Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from,
                             std::wstring& error) {
    const Output* output = outputs_.FindGlobal(global_);
    if (!output) {
        error = L"L\u2019écran de la zone n\u2019est plus branché";
        return false;
    }
    Frame frame;
    const FrameObject capture{zwlr_screencopy_manager_v1_capture_output(outputs_.Screencopy(), 0, output->output)};
    if (!Described(outputs_, capture, frame)) {
        error = L"Le compositeur n\u2019a pas fourni l\u2019image de l\u2019écran";
        return false;
    }
    const auto order = OrderOf(frame.format);
    if (!frame.sharedMemory || !order) {
        error = L"Le compositeur ne fournit l\u2019image de l\u2019écran dans aucun format que le programme sait lire";
        return false;
    }
    // The frame is the mode's pixels as the device scans them out: the monitor turned or
    // mirrored by its transform, as the compositor last described it.
    const Output* described = outputs_.FindGlobal(global_);
    if (!described) {
        error = L"L\u2019écran de la zone n\u2019est plus branché";
        return false;
    }
    const TSize captured{frame.width, frame.height};
    const MonitorTransform transform = described->geometry.transform;
    const TSize shown = ShownSize(captured, transform);
    if (shown != pixels_) {
        error = L"L\u2019écran de la zone a changé de taille (" + SizeText(pixels_) + L" pixels à la sélection de la zone, " +
                SizeText(shown) + L" maintenant) : sélectionnez la zone de nouveau";
        return false;
    }
    if (from.X < 0 || from.Y < 0 || std::int64_t{from.X} + size.Width > shown.Width ||
        std::int64_t{from.Y} + size.Height > shown.Height) {
        error = L"La zone n\u2019est plus entièrement sur l\u2019écran";
        return false;
    }
    if (!buffer_.Fit(outputs_.Shm(), frame.width, frame.height, frame.stride, frame.format)) {
        error = L"Mémoire insuffisante pour l\u2019image de l\u2019écran";
        return false;
    }
    zwlr_screencopy_frame_v1_copy(capture.frame, buffer_.Buffer());
    if (!outputs_.WaitFor([&] { return frame.ready || frame.failed; }, AnswerTime) || !frame.ready) {
        error = L"Le compositeur n\u2019a pas pu copier l\u2019écran";
        return false;
    }
    const FramePixels pixels{buffer_.Data(), std::size_t(frame.stride), captured, *order, frame.bottomUp, transform};
    CopyFrameArea(pixels, TRect{from.X, from.Y, from.X + size.Width, from.Y + size.Height},
                  rows + stride * std::size_t(to.Y) + std::size_t(to.X) * 4, stride);
    return true;
}

// What is drawn on the monitor, through copies with damage: the compositor holds such a
// copy back until something is drawn on the monitor, then copies it whole and says
// where it was drawn since its last copy with damage for the program. One is always
// asked for while the zone is watched, so that while nothing is drawn on the monitor
// neither the compositor nor the program copies anything; a look finds it answered
// or not, without waiting. A look that finds the zone drawn still copies it as a
// snapshot does, at that moment, but only the part of it that the copies with damage
// say was drawn.
class ScreencopyAreaWatch final : public AreaWatch {
public:
    ScreencopyAreaWatch(Outputs& outputs, std::uint32_t global, const TRect& area)
        : outputs_(outputs), global_(global), drawn_(area) {}

    // Where: as the copy with damage that the look took says it was drawn in the zone.
    AreaDrawing Changed() override {
        // The first look, or nothing could be asked for: anything may have changed.
        if (!asked_) {
            Ask();
            return {AreaChange::Drawn, {}};
        }
        const Frame& frame = asked_->frame;
        outputs_.WaitFor([&] { return frame.ready || frame.failed; }, std::chrono::milliseconds{0});
        if (!frame.ready && !frame.failed) return {AreaChange::Nothing, {}};
        // The damage is in the buffer's pixels, which hold the monitor turned as its
        // frames are; which way it lies in a frame stored bottom up is not said: then
        // anything may have changed anywhere.
        const Output* output = outputs_.FindGlobal(global_);
        const FrameLayout layout{TSize{frame.width, frame.height},
                                 output ? output->geometry.transform : MonitorTransform::Normal};
        if (frame.ready && !frame.bottomUp && !frame.damage.empty() && output)
            drawn_.FrameCame(layout, std::span<const TRect>(frame.damage), true);
        else
            drawn_.FrameCame(layout, std::nullopt, true);
        asked_.reset();
        Ask();
        return DrawingOf(drawn_.Take());
    }

private:
    struct Asked {
        Frame frame;
        FrameObject capture;
    };

    // Asks for the next copy with damage; none when the compositor cannot make one, and
    // the next look copies, which says why.
    void Ask() {
        const Output* output = outputs_.FindGlobal(global_);
        if (!output) return;
        auto asked = std::unique_ptr<Asked>(
            new Asked{{}, FrameObject{zwlr_screencopy_manager_v1_capture_output(outputs_.Screencopy(), 0, output->output)}});
        if (!Described(outputs_, asked->capture, asked->frame) || !asked->frame.sharedMemory ||
            !buffer_.Fit(outputs_.Shm(), asked->frame.width, asked->frame.height, asked->frame.stride,
                         asked->frame.format))
            return;
        zwlr_screencopy_frame_v1_copy_with_damage(asked->capture.frame, buffer_.Buffer());
        wl_display_flush(outputs_.Display());
        asked_ = std::move(asked);
    }

    Outputs& outputs_;
    std::uint32_t global_;
    DrawnArea drawn_;
    ShmBuffer buffer_;  // the compositor's copies go here, and are never read
    std::unique_ptr<Asked> asked_;  // goes before the buffer it copies into
};

// Copies with damage came with version 2 of the protocol.
std::unique_ptr<AreaWatch> ScreencopyCapture::WatchArea(const TRect& area) {
    if (outputs_.ScreencopyVersion() < 2) return nullptr;
    return std::make_unique<ScreencopyAreaWatch>(outputs_, global_, area);
}

}  // namespace ui::gtk::wayland
