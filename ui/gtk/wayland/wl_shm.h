#pragma once
// A buffer in memory shared with the Wayland compositor (wl_shm version 1, a memfd
// pool), which copies a monitor into it.

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

namespace ui::gtk::wayland {

class ShmBuffer {
public:
    ShmBuffer() = default;
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    // Makes the buffer of that layout, or keeps the one there when it has it already;
    // false, leaving none, when the memory cannot be had.
    bool Fit(wl_shm* shm, std::int32_t width, std::int32_t height, std::int32_t stride, std::uint32_t format);
    wl_buffer* Buffer() const { return buffer_; }
    const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(data_); }

private:
    void Release() noexcept;

    wl_buffer* buffer_ = nullptr;
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
    std::int32_t width_ = 0, height_ = 0, stride_ = 0;
    std::uint32_t format_ = 0;
};

}  // namespace ui::gtk::wayland
