// Keyboard shortcuts as the system's hot keys, which reach the window whatever
// program has the focus.
#include <windows.h>

#include <map>

#include "ui/win32/win32.h"

#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000  // Windows 7 and later
#endif

namespace ui {

namespace platform {

struct Shortcut {
    HWND window;
    int id;
    UINT key;
    GlobalShortcut& owner;
    // Down since the last press reported: the keyboard's repeats are not presses.
    bool held = false;
};

}  // namespace platform

namespace {

constexpr UINT ReleaseCheckMs = 30;

// Hot keys by the identifier the system reports them with, which is also the
// identifier of the timer that watches for their release.
std::map<UINT_PTR, platform::Shortcut*>& Registered() {
    static std::map<UINT_PTR, platform::Shortcut*> shortcuts;
    return shortcuts;
}

// MOD_NOREPEAT is not honoured everywhere (Vista, Wine), so a press counts again only
// once the key has been seen up.
void CALLBACK WatchRelease(HWND window, UINT, UINT_PTR id, DWORD) {
    const auto found = Registered().find(id);
    if (found != Registered().end() && GetAsyncKeyState(static_cast<int>(found->second->key)) < 0) return;
    KillTimer(window, id);
    if (found != Registered().end()) found->second->held = false;
}

}  // namespace

namespace platform {

void Release(Shortcut* shortcut) noexcept {
    if (!shortcut) return;
    KillTimer(shortcut->window, static_cast<UINT_PTR>(shortcut->id));
    UnregisterHotKey(shortcut->window, shortcut->id);
    Registered().erase(static_cast<UINT_PTR>(shortcut->id));
    delete shortcut;
}

Owned<Shortcut> RegisterShortcut(Window& window, const ShortcutKeys& keys, GlobalShortcut& shortcut) {
    static int lastId = 0;
    if (!window.handle) return nullptr;
    const int id = ++lastId;  // application hot keys take 0 to 0xBFFF
    UINT modifiers = 0;
    if (keys.Control) modifiers |= MOD_CONTROL;
    if (keys.Alt) modifiers |= MOD_ALT;
    if (keys.Shift) modifiers |= MOD_SHIFT;
    const auto key = static_cast<UINT>(keys.Key);  // letters are their own virtual-key codes
    Owned<Shortcut> registered(new Shortcut{window.handle, id, key, shortcut});
    Registered()[static_cast<UINT_PTR>(id)] = registered.get();
    if (!RegisterHotKey(window.handle, id, modifiers | MOD_NOREPEAT, key) &&
        !(GetLastError() == ERROR_INVALID_PARAMETER && RegisterHotKey(window.handle, id, modifiers, key)))
        return nullptr;  // another program holds it
    return registered;
}

bool SystemHoldsShortcutKeys() { return true; }

std::optional<std::wstring> PressRunningShortcut() {
    return L"Sous Windows, Orbalise prend un cliché au clavier avec son raccourci, pas sur commande";
}

}  // namespace platform

namespace win32 {

void PressShortcut(int id) noexcept {
    const auto found = Registered().find(static_cast<UINT_PTR>(id));
    if (found == Registered().end() || found->second->held) return;
    platform::Shortcut& shortcut = *found->second;
    shortcut.held = SetTimer(shortcut.window, static_cast<UINT_PTR>(id), ReleaseCheckMs, WatchRelease) != 0;
    input::ShortcutPressed(shortcut.owner);
}

}  // namespace win32
}  // namespace ui
