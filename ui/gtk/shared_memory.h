#pragma once
// A System V shared memory segment that the X server writes a screen copy into.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

namespace ui::gtk {

class SharedImageMemory {
public:
    SharedImageMemory() = default;
    ~SharedImageMemory();
    SharedImageMemory(const SharedImageMemory&) = delete;
    SharedImageMemory& operator=(const SharedImageMemory&) = delete;

    // Makes the segment and has the X server attach it; false, leaving nothing behind,
    // where it cannot (no MIT-SHM, or a server on another machine).
    bool Attach(Display* display, std::size_t bytes);
    unsigned char* Data() const { return static_cast<unsigned char*>(static_cast<void*>(info_.shmaddr)); }
    std::size_t Bytes() const { return bytes_; }
    // What XShmGetImage needs in XImage::obdata.
    XShmSegmentInfo* Info() { return &info_; }

private:
    void Release() noexcept;

    Display* display_ = nullptr;  // set once the server has attached the segment
    XShmSegmentInfo info_{0, -1, nullptr, False};
    std::size_t bytes_ = 0;
};

}  // namespace ui::gtk
