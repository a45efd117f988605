// Sound, raw-data resources and one-shot timers on Win32.
#include <windows.h>
#include <mmsystem.h>

#include <map>

#include "ui/exception.h"
#include "ui/resources.h"
#include "ui/sound.h"
#include "ui/timer.h"
#include "ui/win32/backend.h"

namespace ui {

bool PlaySoundW(const wchar_t* sound, unsigned flags) { return ::PlaySoundW(sound, nullptr, flags) != FALSE; }

ResourceStream::ResourceStream(const std::wstring& name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;  // resources need no unlocking or freeing
    if (!data) throw Exception(L"Ressource introuvable : " + name);
    bytes_ = {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
}

namespace {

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
    win32::Guarded(action);
}

}  // namespace

void RunLater(unsigned milliseconds, std::function<void()> action) {
    const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, RunPendingAction);
    if (!id) throw Exception(L"Impossible de programmer une tâche : " + SystemErrorMessage(GetLastError()));
    PendingActions()[id] = std::move(action);
}

}  // namespace ui
