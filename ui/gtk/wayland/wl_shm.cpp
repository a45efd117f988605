/*
 * Owns one wl_buffer and the mapping of the memfd behind it. Fit keeps them when width, height,
 * stride and format match, else releases them and makes new ones; Release, also run by the
 * destructor, unmaps and forgets both.
 */
#include "ui/gtk/wayland/wl_shm.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace ui::gtk::wayland {

ShmBuffer::~ShmBuffer() { Release(); }

void ShmBuffer::Release() noexcept {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (data_) munmap(data_, bytes_);
    buffer_ = nullptr;
    data_ = nullptr;
    bytes_ = 0;
}

bool ShmBuffer::Fit(wl_shm* shm, std::int32_t width, std::int32_t height, std::int32_t stride, std::uint32_t format) {
    if (buffer_ && width == width_ && height == height_ && stride == stride_ && format == format_) return true;
    Release();
    // Each row needs at least 4 bytes a pixel: 1920 wide needs a stride of 7680 or more; on
    // refusal nothing is left, since Release has run.
    if (width <= 0 || height <= 0 || stride < width * 4) return false;
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    const int fd = memfd_create("orbalise-capture", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* data = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
    if (data == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    // The pool and the descriptor can go once the buffer exists; the mapping stays valid after
    // close.
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
    close(fd);
    data_ = data;
    bytes_ = bytes;
    width_ = width;
    height_ = height;
    stride_ = stride;
    format_ = format;
    return true;
}

}  // namespace ui::gtk::wayland
