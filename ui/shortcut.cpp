#include "ui/shortcut.h"

#include <cwctype>

#include "ui/exception.h"
#include "ui/form.h"
#include "ui/platform.h"

namespace ui {

std::string DesktopKeysNotation(const ShortcutKeys& keys) {
    std::string notation;
    if (keys.Control) notation += "CTRL+";
    if (keys.Alt) notation += "ALT+";
    if (keys.Shift) notation += "SHIFT+";
    return notation + static_cast<char>(std::towlower(static_cast<std::wint_t>(keys.Key)));
}

bool GlobalShortcut::Register(Form& owner) {
    registration_.reset();
    if (owner.NativeWindow()) registration_ = platform::RegisterShortcut(*owner.NativeWindow(), keys_, *this);
    if (platform::SystemHoldsShortcutKeys())
        way_ = Registered() ? ShortcutWay::HeldKeys : ShortcutWay::KeysTaken;
    else
        way_ = Registered() ? ShortcutWay::Command : ShortcutWay::CommandTaken;
    desktopTrigger_.clear();
    return Registered();
}

void GlobalShortcut::PressRunning() {
    if (const auto problem = platform::PressRunningShortcut()) throw Exception(*problem);
}

std::wstring GlobalShortcut::Text() const {
    std::wstring text;
    if (keys_.Control) text += L"Ctrl+";
    if (keys_.Alt) text += L"Alt+";
    if (keys_.Shift) text += L"Maj+";
    return text + keys_.Key;
}

}  // namespace ui
