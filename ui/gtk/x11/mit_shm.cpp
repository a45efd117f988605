#include "ui/gtk/x11/mit_shm.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <utility>

#include "ui/gtk/x11/xlib.h"

namespace ui::gtk::x11 {

SharedImageMemory::~SharedImageMemory() { Release(); }

bool SharedImageMemory::Attach(Display* display, std::size_t bytes) {
    if (!XShmQueryExtension(display)) return false;
    info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info_.shmid < 0) return false;
    void* address = shmat(info_.shmid, nullptr, 0);
    // Marked for removal as soon as the process holds it, before anything can end the
    // process: the system frees it when the last of the process and the server lets go.
    // Linux lets the server attach a marked segment while the process holds it; a
    // system that does not refuses, and the copy goes over the X protocol instead.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    if (address != reinterpret_cast<void*>(-1)) info_.shmaddr = static_cast<char*>(address);
    bool attached = false;
    if (info_.shmaddr) {
        XErrorTrap trap;
        attached = XShmAttach(display, &info_) && trap.Pop() == 0;
    }
    if (attached) {
        display_ = display;
        bytes_ = bytes;
        return true;
    }
    Release();
    return false;
}

void SharedImageMemory::Release() noexcept {
    if (display_) {
        XErrorTrap trap;
        XShmDetach(display_, &info_);
        display_ = nullptr;
    }
    if (info_.shmaddr) shmdt(info_.shmaddr);
    info_.shmaddr = nullptr;
    info_.shmid = -1;
    bytes_ = 0;
}

namespace {

// A new segment the X server has attached; null where it cannot.
std::unique_ptr<SharedImageMemory> AttachedSegment(Display* display, std::size_t bytes) {
    auto segment = std::make_unique<SharedImageMemory>();
    return segment->Attach(display, bytes) ? std::move(segment) : nullptr;
}

}  // namespace

std::unique_ptr<SharedImageMemory> SnapshotSegmentCache::Take(Display* display, std::size_t bytes) {
    if (kept_ && kept_->Bytes() == bytes) return std::move(kept_);
    kept_.reset();
    return AttachedSegment(display, bytes);
}

void SnapshotSegmentCache::Keep(std::unique_ptr<SharedImageMemory> segment) noexcept { kept_ = std::move(segment); }

void SnapshotSegmentCache::Clear() noexcept { kept_.reset(); }

SnapshotSegmentCache& SnapshotSegments() {
    static SnapshotSegmentCache cache;
    return cache;
}

}  // namespace ui::gtk::x11
