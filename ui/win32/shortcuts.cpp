// Keyboard shortcuts as the system's hot keys, which reach the window whatever
// program has the focus.
#include <windows.h>

#include <map>

#include "ui/win32/win32.h"

#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000  // Windows 7 and later
#endif

namespace ui {

namespace {

// Hot keys by the identifier the system reports them with.
std::map<int, GlobalShortcut*>& Registered() {
    static std::map<int, GlobalShortcut*> shortcuts;
    return shortcuts;
}

}  // namespace

namespace platform {

struct Shortcut {
    HWND window;
    int id;
};

void Release(Shortcut* shortcut) noexcept {
    if (!shortcut) return;
    UnregisterHotKey(shortcut->window, shortcut->id);
    Registered().erase(shortcut->id);
    delete shortcut;
}

Owned<Shortcut> RegisterShortcut(Window& window, const ShortcutKeys& keys, GlobalShortcut& shortcut) {
    static int lastId = 0;
    const int id = ++lastId;  // application hot keys take 0 to 0xBFFF
    UINT modifiers = MOD_NOREPEAT;
    if (keys.Control) modifiers |= MOD_CONTROL;
    if (keys.Alt) modifiers |= MOD_ALT;
    if (keys.Shift) modifiers |= MOD_SHIFT;
    Registered()[id] = &shortcut;
    // Letters are their own virtual-key codes.
    if (!window.handle || !RegisterHotKey(window.handle, id, modifiers, static_cast<UINT>(keys.Key))) {
        Registered().erase(id);
        return nullptr;
    }
    return Owned<Shortcut>(new Shortcut{window.handle, id});
}

}  // namespace platform

namespace win32 {

void PressShortcut(int id) noexcept {
    const auto found = Registered().find(id);
    if (found != Registered().end()) input::ShortcutPressed(*found->second);
}

}  // namespace win32
}  // namespace ui
