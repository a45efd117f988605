#pragma once
// The raw-data resources the build compiles into the program from resources/.

#include <cstdint>
#include <span>

namespace ui::gtk {

struct EmbeddedResource {
    const wchar_t* Name;
    std::span<const std::uint8_t> Bytes;
};

std::span<const EmbeddedResource> EmbeddedResources();

}  // namespace ui::gtk
