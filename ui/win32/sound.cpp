// Sound, raw-data resources and one-shot timers on Win32.
#include <windows.h>
#include <mmsystem.h>

#include <map>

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

std::map<UINT_PTR, std::function<void()>>& PendingActions() {
    static std::map<UINT_PTR, std::function<void()>> actions;
    return actions;
}

void CALLBACK RunPendingAction(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto& actions = PendingActions();
    const auto found = actions.find(id);
    if (found == actions.end()) return;
    const std::function<void()> action = std::move(found->second);
    actions.erase(found);
    action();  // shared code has wrapped it in the exception boundary
}

}  // namespace

bool PlaySoundFile(const std::wstring& path) {
    return PlaySoundCall(path.c_str(), SND_FILENAME | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

void StopSound() { PlaySoundCall(nullptr, 0); }

std::optional<std::span<const std::uint8_t>> FindProgramResource(const std::wstring& name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;  // resources need no unlocking or freeing
    if (!data) return std::nullopt;
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), SizeofResource(module, found));
}

void StartTimer(unsigned milliseconds, std::function<void()> fired) {
    auto& actions = PendingActions();
    const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, RunPendingAction);
    if (!id) throw Exception(L"Impossible de programmer une tâche : " + win32::SystemErrorMessage(GetLastError()));
    try {
        actions[id] = std::move(fired);
    } catch (...) {
        KillTimer(nullptr, id);
        throw;
    }
}

}  // namespace ui::platform
