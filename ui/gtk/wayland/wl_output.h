#pragma once
// The program's own view of a Wayland compositor, beside GDK's, through its own
// wl_registry: the monitors (wl_output version 2, with zxdg_output_manager_v1 version 2
// for their names and logical places) with their geometry: mode, transform, place and
// scale, the one description every way of reading a monitor goes by; shared memory
// (wl_shm version 1), and the wlroots capture (zwlr_screencopy_manager_v1, versions 1
// to 3) where the compositor offers one. Its objects live on an event queue of
// their own, so that they are answered only when the program waits for them, and
// never handled by GDK's loop meanwhile.

#include <gdk/gdkwayland.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/desktop_capture/monitor_geometry.h"
#include "ui/geometry.h"

struct wl_output;
struct wl_registry;
struct wl_event_queue;
struct wl_shm;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_screencopy_manager_v1;

namespace ui::gtk::wayland {

struct Output {
    std::uint32_t global = 0;  // the compositor's name for it, which a new connection keeps
    wl_output* output = nullptr;
    zxdg_output_v1* described = nullptr;
    std::string name;          // the connector: "HDMI-A-1", "HEADLESS-1"
    MonitorGeometry geometry;  // as the compositor last described it
};

class Outputs {
public:
    // Binds what the compositor offers; GDK's connection must be to Wayland.
    explicit Outputs(wl_display* display);
    ~Outputs();
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    wl_display* Display() const { return display_; }
    wl_shm* Shm() const { return shm_; }
    zwlr_screencopy_manager_v1* Screencopy() const { return screencopy_; }
    std::uint32_t ScreencopyVersion() const { return screencopyVersion_; }

    // The output that GDK shows as `monitor`, matched by its logical place and size;
    // null when none is (any more).
    const Output* Find(GdkMonitor* monitor);
    const Output* FindGlobal(std::uint32_t global);
    // Every output, as last described.
    const std::vector<std::unique_ptr<Output>>& All() const { return outputs_; }
    // The size in pixels of output `global` now; none once it is gone.
    std::optional<TSize> PixelsNow(std::uint32_t global);

    // Dispatches the program's queue until `done` returns true or `timeout` passes (with
    // none, what has arrived); false on a timeout or a broken connection.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Lets the compositor's answers to everything asked so far arrive.
    bool Roundtrip();

    // For the registry's listener.
    void Announced(wl_registry* registry, std::uint32_t global, const char* interface, std::uint32_t version);
    void Removed(std::uint32_t global);

private:
    void Describe(Output& output);

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    std::uint32_t screencopyVersion_ = 0;
    std::vector<std::unique_ptr<Output>> outputs_;
};

// The process's view, made at start on a Wayland display; null on X11.
Outputs* TheOutputs();
void ConnectOutputs(wl_display* display);
void DisconnectOutputs() noexcept;

}  // namespace ui::gtk::wayland
