#pragma once
// The MIT-SHM extension (version 1.1 or later): System V shared memory segments that
// the X server writes screen copies into, and the one kept from a snapshot to the next.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <memory>

namespace ui::gtk::x11 {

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

// The segment of the last snapshot, kept for the next one: each new segment costs a
// round trip to the server and fresh pages on both sides, about a tenth of a 1080p
// snapshot, while snapshots of one zone, of one size, follow one another.
class SnapshotSegmentCache {
public:
    // The kept segment when it has `bytes`, else a new one (the kept one is let go
    // first); null where the server cannot attach one.
    std::unique_ptr<SharedImageMemory> Take(Display* display, std::size_t bytes);
    // Keeps the segment of a snapshot's bitmap that is done, in place of the one kept.
    void Keep(std::unique_ptr<SharedImageMemory> segment) noexcept;
    // Lets go of the kept segment while the X server is still there to detach it.
    void Clear() noexcept;

private:
    std::unique_ptr<SharedImageMemory> kept_;
};

// The program's one cache.
SnapshotSegmentCache& SnapshotSegments();

}  // namespace ui::gtk::x11
