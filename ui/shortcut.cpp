#include "ui/shortcut.h"

#include "ui/exception.h"
#include "ui/form.h"
#include "ui/platform.h"

namespace ui {

bool GlobalShortcut::Register(Form& owner) {
    registration_.reset();
    if (owner.NativeWindow()) registration_ = platform::RegisterShortcut(*owner.NativeWindow(), keys_, *this);
    return Registered();
}

bool GlobalShortcut::SystemHoldsKeys() { return platform::SystemHoldsShortcutKeys(); }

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
