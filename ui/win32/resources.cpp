// Raw-data resources compiled into the program (resources/orbalise.rc).
#include <windows.h>

#include "ui/win32/win32.h"

namespace ui::platform {

std::optional<std::span<const std::uint8_t>> FindProgramResource(const std::wstring& name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;  // resources need no unlocking or freeing
    if (!data) return std::nullopt;
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), SizeofResource(module, found));
}

}  // namespace ui::platform
