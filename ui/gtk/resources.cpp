// Raw-data resources compiled into the program (see ui/gtk/embed_resource.cmake).
#include "ui/gtk/embedded_resources.h"
#include "ui/platform.h"

namespace ui::platform {

std::optional<std::span<const std::uint8_t>> FindProgramResource(const std::wstring& name) {
    for (const gtk::EmbeddedResource& resource : gtk::EmbeddedResources())
        if (name == resource.Name) return resource.Bytes;
    return std::nullopt;
}

}  // namespace ui::platform
