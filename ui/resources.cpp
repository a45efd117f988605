#include "ui/resources.h"

#include "ui/exception.h"
#include "ui/platform.h"

namespace ui {

ResourceStream::ResourceStream(const std::wstring& name) {
    const auto found = platform::FindProgramResource(name);
    if (!found) throw Exception(L"Ressource introuvable : " + name);
    bytes_ = *found;
}

}  // namespace ui
