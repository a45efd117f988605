// The application object on Win32: COM for the shell's dialogs, the window class of
// forms, the message loop and the error box.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <new>
#include <string>

#include "ui/application.h"
#include "ui/exception.h"
#include "ui/form.h"
#include "ui/win32/backend.h"

namespace ui {

namespace detail {
void RegisterApplication(Application* app);
}

struct Application::Native {
    Native() {
        oleInitialized = SUCCEEDED(OleInitialize(nullptr));
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = Backend::FormProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = win32::FormClassName;
        RegisterClassExW(&windowClass);
    }
    ~Native() {
        UnregisterClassW(win32::FormClassName, GetModuleHandleW(nullptr));
        if (oleInitialized) OleUninitialize();
    }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    bool oleInitialized = false;
};

Application::Application() : native_(std::make_unique<Native>()) {
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    title_ = FileNameWithoutExtension(path);
    detail::RegisterApplication(this);
}

Application::~Application() {
    forms_.clear();
    detail::RegisterApplication(nullptr);
}

void Application::Run() {
    if (Form* main = MainForm()) main->Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Tab, Shift+Tab, Enter and Space move between and press the controls of our forms.
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        wchar_t className[64] = {};
        if (root) GetClassNameW(root, className, 64);
        if (root && std::wstring(className) == win32::FormClassName && IsDialogMessageW(root, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Application::HandleException() {
    std::wstring message;
    try {
        throw;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::bad_alloc&) {
        message = L"Mémoire insuffisante";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        message.assign(what.begin(), what.end());
    } catch (...) {
        message = L"Erreur inconnue";
    }
    HWND owner = GetActiveWindow();
    MessageBoxW(owner, ErrorBoxText(message).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

namespace win32 {
void TheApplicationHandleException() noexcept {
    try {
        TheApplication().HandleException();
    } catch (...) {
        // Nothing sensible is left to do when the error box itself fails.
    }
}
}  // namespace win32

}  // namespace ui
