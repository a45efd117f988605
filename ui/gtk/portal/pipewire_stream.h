#pragma once
// A ScreenCast portal's PipeWire stream of one monitor (libpipewire 0.3: raw video in
// BGRx, RGBx, BGRA or RGBA with SPA_META_VideoDamage), kept open while a zone is set:
// the newest complete frame is held (not given back to the compositor) until a newer
// one arrives, so that a snapshot reads the monitor as it was last shown, at once. The
// compositor sends a frame only when something was drawn, and says where where it can
// (the frames' damage), so that a zone's watch knows when nothing was drawn there.

#include <pipewire/pipewire.h>
#include <spa/param/video/raw.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/desktop_capture/drawn_area.h"
#include "ui/geometry.h"
#include "ui/gtk/file_descriptor.h"

namespace ui::gtk::portal {

class PipeWireStream {
public:
    // Reads node `node` of the PipeWire remote `remote`; null, with the reason in
    // `error`, when it cannot be opened.
    static std::unique_ptr<PipeWireStream> Open(FileDescriptor remote, std::uint32_t node, std::wstring& error);
    ~PipeWireStream();
    PipeWireStream(const PipeWireStream&) = delete;
    PipeWireStream& operator=(const PipeWireStream&) = delete;

    // Copies `size` pixels from `from` of the newest frame, which must be `expected`
    // pixels large, to `to` of the rows at `rows`; waits up to `wait` for a first frame.
    bool Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from, TSize expected,
              std::chrono::milliseconds wait, std::wstring& error);

    // Follows what the frames from now on draw in `area` of the monitor, for as long as
    // the returned object is kept.
    std::shared_ptr<DrawnArea> Follow(const TRect& area);
    // What may have been drawn in a followed area since the last call, and where, as the
    // newest frame shows it; anything, anywhere, once the stream ended, so that the copy
    // says so.
    AreaDamage TakeDrawn(DrawnArea& area);

private:
    PipeWireStream() = default;
    static void OnStateChanged(void* data, pw_stream_state old, pw_stream_state state, const char* error);
    static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param);
    static void OnRemoveBuffer(void* data, pw_buffer* buffer);
    static void OnProcess(void* data);
    static void OnCoreError(void* data, std::uint32_t id, int seq, int res, const char* message);

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    spa_hook coreListener_{};
    spa_hook streamListener_{};
    // Shared with PipeWire's thread, under the loop's lock.
    spa_video_info_raw format_{};
    pw_buffer* newest_ = nullptr;
    bool ended_ = false;
    std::vector<std::weak_ptr<DrawnArea>> followed_;
    std::vector<TRect> damage_;  // room for the rectangles a frame tells, kept from frame to frame
};

}  // namespace ui::gtk::portal
