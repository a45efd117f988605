// Small Win32 services the rest of the layer relies on.
#include <windows.h>

#include <string>

#include "ui/dpi.h"
#include "ui/win32/win32.h"

namespace ui::win32 {

std::wstring SystemErrorMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    struct LocalBuffer {
        wchar_t* text;
        ~LocalBuffer() { LocalFree(text); }
    } owned{buffer};
    std::wstring text = length ? std::wstring(buffer, length) : L"Erreur système " + std::to_wstring(code);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

FARPROC SystemProcedure(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (!module) {
        // A full path in the system folder: a bare name would search the program's
        // folder and the current one first.
        wchar_t folder[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return nullptr;
        module = LoadLibraryW((std::wstring(folder, length) + L'\\' + dll).c_str());  // kept for the process's life
    }
    return module ? GetProcAddress(module, name) : nullptr;
}

namespace {

int SystemDpi() {
    WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSX);
}

}  // namespace

int DpiForMonitor(HMONITOR monitor) {
    using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = SystemFunction<Fn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x)
        return static_cast<int>(x);
    return SystemDpi();
}

RECT AdjustedWindowRect(const RECT& client, DWORD style, DWORD exStyle, int dpi) {
    using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = SystemFunction<Fn>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT r = client;
    if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        r = client;
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    }
    return r;
}

COLORREF ToColorRef(Color color) {
    switch (color.SystemColor) {
        case Color::System::ButtonFace: return GetSysColor(COLOR_BTNFACE);
        case Color::System::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
        case Color::System::None: break;
    }
    return RGB(color.Red, color.Green, color.Blue);
}

// A negative height asks for the characters' height without the internal leading.
Font CreateFontFor(const ui::Font& font, int dpi) {
    return Font(CreateFontW(-ScaleForDpi(font.Size, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            font.Name.c_str()));
}

namespace {

struct WindowSearch {
    HWND except;
    std::vector<HWND>* found;
};

// A callback of the system: nothing may be thrown through it.
BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM param) noexcept {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    if (window == search->except || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    try {
        search->found->push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

// When memory runs out on the way, the windows found so far are disabled; the modal
// window is still up and usable.
TaskWindowsDisabled::TaskWindowsDisabled(HWND except) {
    WindowSearch search{except, &disabled_};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&search));
    for (HWND window : disabled_) EnableWindow(window, FALSE);
}

TaskWindowsDisabled::~TaskWindowsDisabled() { Restore(); }

void TaskWindowsDisabled::Restore() {
    for (HWND window : disabled_)
        if (IsWindow(window)) EnableWindow(window, TRUE);
    disabled_.clear();
}

}  // namespace ui::win32
