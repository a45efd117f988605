#pragma once
// A POSIX file descriptor the holder opened, closed when it goes; none can be copied.

#include <unistd.h>

#include <utility>

namespace ui::gtk {

class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes `descriptor` over; a negative one (a failed open) holds nothing.
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (descriptor_ >= 0) close(descriptor_);
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    int get() const { return descriptor_; }
    // Hands the descriptor over to whatever closes it next.
    int release() { return std::exchange(descriptor_, -1); }
    explicit operator bool() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

}  // namespace ui::gtk
