/*
 * Keeps the program's own registry on a private event queue and binds shared memory, the
 * xdg-output manager, the wlroots capture manager and every wl_output of version 2 or more. The
 * listeners write each output's transform, current mode, whole scale, logical place and connector
 * name straight into its Output as events are dispatched. Events are dispatched only inside
 * Roundtrip and WaitFor, so the geometry is only as fresh as the last of those calls; Find and
 * PixelsNow make a roundtrip first. One process-wide instance is made by ConnectOutputs and
 * dropped by DisconnectOutputs.
 */
#include "ui/gtk/wayland/wl_output.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace ui::gtk::wayland {

namespace {

// Null until ConnectOutputs runs and again after DisconnectOutputs; TheOutputs hands out this
// pointer.
std::unique_ptr<Outputs> theOutputs;

// What each object is bound at: the versions whose events this file handles.
constexpr std::uint32_t OutputVersion = 2;        // mode and done
constexpr std::uint32_t XdgOutputVersion = 2;     // name
// Each bind asks for the lower of this and what the compositor offers; the version actually bound
// is kept in screencopyVersion_.
constexpr std::uint32_t HighestScreencopy = 3;    // buffer_done

// The listener data is the Outputs object that added the registry listener.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t global, const char* interface, std::uint32_t version) {
    static_cast<Outputs*>(data)->Announced(registry, global, interface, version);
}

void OnGlobalRemove(void* data, wl_registry*, std::uint32_t global) { static_cast<Outputs*>(data)->Removed(global); }

constexpr wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

// Only the transform is kept; the logical place comes from xdg_output instead.
void OnOutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      const char*, const char*, std::int32_t transform) {
    static_cast<Output*>(data)->geometry.transform = MonitorTransformOf(transform);
}

// Modes not flagged current are ignored; Find treats a zero mode width as "no mode yet".
void OnOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(data)->geometry.modePixels = TSize{width, height};
}

void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void* data, wl_output*, std::int32_t scale) {
    static_cast<Output*>(data)->geometry.wholeScale = scale;
}
void OnOutputText(void*, wl_output*, const char*) {}  // version 4's name and description, never bound

constexpr wl_output_listener OutputListener{OnOutputGeometry, OnOutputMode, OnOutputDone, OnOutputScale,
                                            OnOutputText,     OnOutputText};

// Position and size may come in either order, so this keeps the size: {0,0,1920,1080} with
// position (1920,0) becomes {1920,0,3840,1080}.
void OnLogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    TRect& logical = static_cast<Output*>(data)->geometry.logical;
    const auto width = static_cast<std::int32_t>(logical.Width()), height = static_cast<std::int32_t>(logical.Height());
    logical = TRect{x, y, x + width, y + height};
}

// Keeps Left and Top and moves only the far edges.
void OnLogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    TRect& logical = static_cast<Output*>(data)->geometry.logical;
    logical.Right = logical.Left + width;
    logical.Bottom = logical.Top + height;
}

void OnXdgDone(void*, zxdg_output_v1*) {}

void OnName(void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->name = name; }

void OnDescription(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener XdgOutputListener{OnLogicalPosition, OnLogicalSize, OnXdgDone, OnName,
                                                    OnDescription};

// The xdg_output goes before the wl_output it describes; the Output's memory stays with its owner.
void Forget(Output& output) noexcept {
    if (output.described) zxdg_output_v1_destroy(output.described);
    if (output.output) wl_output_destroy(output.output);
}

}  // namespace

// The wrapper lets the registry be created on queue_ directly, so GDK's queue never sees its
// events; the registry keeps the queue after the wrapper is gone.
Outputs::Outputs(wl_display* display) : display_(display), queue_(wl_display_create_queue(display)) {
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry_, &RegistryListener, this);
    // The globals, then what the outputs bound on the way say of themselves.
    Roundtrip();
    // The first roundtrip only delivers the globals; the events of the objects bound while
    // handling them need a second one.
    Roundtrip();
}

// Every proxy is destroyed before the queue it lives on.
Outputs::~Outputs() {
    for (auto& output : outputs_) Forget(*output);
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (shm_) wl_shm_destroy(shm_);
    wl_registry_destroy(registry_);
    wl_event_queue_destroy(queue_);
}

void Outputs::Announced(wl_registry* registry, std::uint32_t global, const char* interface, std::uint32_t version) {
    const auto bind = [&](const wl_interface* type, std::uint32_t highest) {
        return wl_registry_bind(registry, global, type, std::min(version, highest));
    };
    // Only the first shm, xdg-output manager and capture manager announced are bound; outputs
    // below version 2 are skipped.
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !shm_) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !xdgOutputs_) {
        xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, XdgOutputVersion));
        // Outputs announced before the manager get their descriptions asked for now.
        for (auto& output : outputs_) Describe(*output);
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && !screencopy_) {
        screencopy_ = static_cast<zwlr_screencopy_manager_v1*>(bind(&zwlr_screencopy_manager_v1_interface, HighestScreencopy));
        screencopyVersion_ = std::min(version, HighestScreencopy);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= OutputVersion) {
        auto output = std::make_unique<Output>();
        output->global = global;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, OutputVersion));
        // The raw pointer stays valid as outputs_ grows, since the Output is held by unique_ptr.
        wl_output_add_listener(output->output, &OutputListener, output.get());
        Describe(*output);
        outputs_.push_back(std::move(output));
    }
}

void Outputs::Describe(Output& output) {
    // Safe to call again: an output already described, or any output while there is no manager, is
    // left as it is.
    if (!xdgOutputs_ || output.described) return;
    output.described = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.output);
    zxdg_output_v1_add_listener(output.described, &XdgOutputListener, &output);
}

void Outputs::Removed(std::uint32_t global) {
    const auto gone = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->global == global; });
    // Removed globals that are not outputs, such as shm, are ignored.
    if (gone == outputs_.end()) return;
    Forget(**gone);
    outputs_.erase(gone);
}

const Output* Outputs::Find(GdkMonitor* monitor) {
    Roundtrip();  // monitors come and go
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const TRect logical{area.x, area.y, area.x + area.width, area.y + area.height};
    for (const auto& output : outputs_)
        if (output->geometry.logical == logical && output->geometry.modePixels.Width > 0) return output.get();
    return nullptr;
}

// No roundtrip: the outputs are as last dispatched.
const Output* Outputs::FindGlobal(std::uint32_t global) {
    for (const auto& output : outputs_)
        if (output->global == global) return output.get();
    return nullptr;
}

std::optional<TSize> Outputs::PixelsNow(std::uint32_t global) {
    Roundtrip();  // monitors come and go
    const Output* output = FindGlobal(global);
    if (!output) return std::nullopt;
    return output->geometry.Pixels();
}

bool Outputs::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // Preparing fails while events are already queued, so these are dispatched until the queue
        // is empty and reading may start.
        while (wl_display_prepare_read_queue(display_, queue_) != 0)
            if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
        if (done()) {
            // A prepared read must be cancelled when it is not used.
            wl_display_cancel_read(display_);
            return true;
        }
        wl_display_flush(display_);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
        // A timeout of zero still takes in what has arrived.
        if (left.count() < 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display_);
            return false;
        }
        if (wl_display_read_events(display_) < 0 || wl_display_dispatch_queue_pending(display_, queue_) < 0)
            return false;
    }
    return true;
}

// Blocks until the compositor has answered everything sent so far; negative on a broken
// connection.
bool Outputs::Roundtrip() { return wl_display_roundtrip_queue(display_, queue_) >= 0; }

Outputs* TheOutputs() { return theOutputs.get(); }

// Replaces, and so destroys, any earlier instance.
void ConnectOutputs(wl_display* display) { theOutputs = std::make_unique<Outputs>(display); }

void DisconnectOutputs() noexcept { theOutputs.reset(); }

}  // namespace ui::gtk::wayland
