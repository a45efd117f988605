#include "ui/gtk/wayland_screencopy.h"

#include <wayland-client.h>

#include <chrono>
#include <optional>

#include "ui/frame_pixels.h"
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
void OnDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->described = true; }

constexpr zwlr_screencopy_frame_v1_listener FrameListener{OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                          OnDamage, OnDmabuf, OnBufferDone};

struct FrameObject {
    zwlr_screencopy_frame_v1* frame;
    ~FrameObject() { zwlr_screencopy_frame_v1_destroy(frame); }
};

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
    : outputs_(outputs), global_(output.global), pixels_(output.Pixels()) {}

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
    zwlr_screencopy_frame_v1_add_listener(capture.frame, &FrameListener, &frame);
    // Before version 3 the wl_shm buffer is the only kind, and told first.
    const bool listsKinds = outputs_.ScreencopyVersion() >= 3;
    if (!outputs_.WaitFor([&] { return frame.failed || (listsKinds ? frame.described : frame.sharedMemory); },
                          AnswerTime) ||
        frame.failed) {
        error = L"Le compositeur n\u2019a pas fourni l\u2019image de l\u2019écran";
        return false;
    }
    const auto order = OrderOf(frame.format);
    if (!frame.sharedMemory || !order) {
        error = L"Le compositeur ne fournit l\u2019image de l\u2019écran dans aucun format que le programme sait lire";
        return false;
    }
    const TSize captured{frame.width, frame.height};
    if (captured != pixels_) {
        error = L"L\u2019écran de la zone a changé de taille (" + SizeText(pixels_) + L" pixels à la sélection de la zone, " +
                SizeText(captured) + L" maintenant) : sélectionnez la zone de nouveau";
        return false;
    }
    if (from.X < 0 || from.Y < 0 || std::int64_t{from.X} + size.Width > captured.Width ||
        std::int64_t{from.Y} + size.Height > captured.Height) {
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
    const FramePixels pixels{buffer_.Data(), std::size_t(frame.stride), captured, *order, frame.bottomUp};
    CopyFrameArea(pixels, TRect{from.X, from.Y, from.X + size.Width, from.Y + size.Height},
                  rows + stride * std::size_t(to.Y) + std::size_t(to.X) * 4, stride);
    return true;
}

}  // namespace ui::gtk::wayland
