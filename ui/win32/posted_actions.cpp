// Actions posted to the message loop from any thread: a queue, and a message-only
// window of the main thread that a posted message wakes. Every loop of the thread,
// the modal ones of the system's dialogs included, dispatches its messages.
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui {

namespace {

constexpr wchar_t ReceiverClassName[] = L"OrbalisePostedActions";
constexpr UINT WM_POSTEDACTION = WM_APP + 1;

HWND receiver = nullptr;  // set and cleared on the main thread while no worker posts

std::mutex& QueueMutex() {
    static std::mutex mutex;
    return mutex;
}

std::deque<std::function<void()>>& Queue() {
    static std::deque<std::function<void()>> queue;
    return queue;
}

// Each message runs every action queued by then, so that none waits for ever when a
// message is lost to a full message queue; the later messages find nothing left.
LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_POSTEDACTION) return DefWindowProcW(window, message, wParam, lParam);
    for (;;) {
        std::unique_lock lock(QueueMutex());
        if (Queue().empty()) break;
        const std::function<void()> action = std::move(Queue().front());
        Queue().pop_front();
        lock.unlock();
        action();  // shared code has wrapped it in the exception boundary
    }
    return 0;
}

}  // namespace

namespace win32 {

void StartPostedActions() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ReceiverProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ReceiverClassName;
    if (!RegisterClassExW(&windowClass) ||
        !(receiver = CreateWindowExW(0, ReceiverClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr))) {
        const DWORD error = GetLastError();
        UnregisterClassW(ReceiverClassName, GetModuleHandleW(nullptr));
        throw Exception(L"Impossible de préparer les fenêtres : " + SystemErrorMessage(error));
    }
}

void StopPostedActions() noexcept {
    if (receiver) DestroyWindow(receiver);
    receiver = nullptr;
    UnregisterClassW(ReceiverClassName, GetModuleHandleW(nullptr));
    const std::scoped_lock lock(QueueMutex());
    Queue().clear();
}

}  // namespace win32

namespace platform {

void PostToMessageLoop(std::function<void()> action) {
    {
        const std::scoped_lock lock(QueueMutex());
        Queue().push_back(std::move(action));
    }
    PostMessageW(receiver, WM_POSTEDACTION, 0, 0);
}

}  // namespace platform
}  // namespace ui
