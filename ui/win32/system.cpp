// Small Win32 services the rest of the layer relies on.
#include <windows.h>

#include <string>

#include "ui/exception.h"
#include "ui/win32/backend.h"

namespace ui {

std::wstring SystemErrorMessage(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"Erreur système " + std::to_wstring(code);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

namespace win32 {

namespace {

template <class Fn>
Fn LookUp(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (!handle) handle = LoadLibraryW(module);  // stays loaded for the life of the process
    return handle ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

int SystemDpi() {
    WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSX);
}

}  // namespace

int DpiForWindow(HWND window) {
    using Fn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = LookUp<Fn>(L"user32.dll", "GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi ? static_cast<int>(dpi) : SystemDpi();
}

int DpiForMonitor(HMONITOR monitor) {
    using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = LookUp<Fn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x) return x;
    return SystemDpi();
}

RECT AdjustedWindowRect(const RECT& client, DWORD style, DWORD exStyle, int dpi) {
    using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = LookUp<Fn>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT r = client;
    if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, dpi)) {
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

win32::Font CreateFontFor(const ui::Font& font, int dpi) {
    return win32::Font(CreateFontW(ScaleForDpi(font.Height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str()));
}

namespace {

struct WindowSearch {
    HWND except;
    std::vector<HWND>* found;
};

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    if (window != search->except && IsWindowVisible(window) && IsWindowEnabled(window)) search->found->push_back(window);
    return TRUE;
}

}  // namespace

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

}  // namespace win32
}  // namespace ui
