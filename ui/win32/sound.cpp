// The shutter sound on Win32.
#include <windows.h>
#include <mmsystem.h>

#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui::platform {

namespace {

// winmm.dll is not one of the DLLs the system always takes from its own folder, so it
// is not linked: a DLL of that name beside the program would be loaded instead.
BOOL PlaySoundCall(const wchar_t* sound, DWORD flags) {
    using Fn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
    static const auto playSound = win32::SystemFunction<Fn>(L"winmm.dll", "PlaySoundW");
    return playSound && playSound(sound, nullptr, flags);
}

}  // namespace

bool PlaySoundFile(const std::wstring& path) {
    return PlaySoundCall(path.c_str(), SND_FILENAME | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

void StopSound() { PlaySoundCall(nullptr, 0); }

}  // namespace ui::platform
