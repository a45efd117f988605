#pragma once
// Data carried inside the program's executable.

#include <cstdint>
#include <span>
#include <string>

namespace ui {

// A read-only view of a raw-data resource carried inside the program, found by name.
// Throws when there is none.
class ResourceStream {
public:
    explicit ResourceStream(const std::wstring& name);
    ResourceStream(const ResourceStream&) = delete;
    ResourceStream& operator=(const ResourceStream&) = delete;
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace ui
