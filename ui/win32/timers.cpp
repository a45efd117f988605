// Timers on Win32: thread timers, whose WM_TIMER every loop of the thread dispatches,
// the modal ones of the system's dialogs included.
#include <windows.h>

#include <chrono>
#include <map>
#include <memory>

#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui::platform {

struct Timer {
    UINT_PTR id;
};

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
    action();  // shared code has wrapped it in the exception boundary
}

using Tick = std::function<void(std::chrono::milliseconds)>;

// Shared with a tick under way, which may release its timer.
std::map<UINT_PTR, std::shared_ptr<Tick>>& RepeatingTicks() {
    static std::map<UINT_PTR, std::shared_ptr<Tick>> ticks;
    return ticks;
}

void CALLBACK RunTick(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = RepeatingTicks().find(id);
    if (found == RepeatingTicks().end()) return;
    const std::shared_ptr<Tick> tick = found->second;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    (*tick)(std::chrono::duration_cast<std::chrono::milliseconds>(now));  // wrapped by shared code
}

UINT_PTR NewThreadTimer(unsigned milliseconds, TIMERPROC proc) {
    const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, proc);
    if (!id) throw Exception(L"Impossible de programmer une tâche : " + win32::SystemErrorMessage(GetLastError()));
    return id;
}

}  // namespace

void StartTimer(unsigned milliseconds, std::function<void()> fired) {
    auto& actions = PendingActions();
    const UINT_PTR id = NewThreadTimer(milliseconds, RunPendingAction);
    try {
        actions[id] = std::move(fired);
    } catch (...) {
        KillTimer(nullptr, id);
        throw;
    }
}

// The system makes WM_TIMER when the queue is otherwise empty, and never holds more
// than one for a timer: a late tick is dropped rather than run twice.
Owned<Timer> StartRepeatingTimer(unsigned milliseconds, std::function<void(std::chrono::milliseconds now)> fired) {
    auto tick = std::make_shared<Tick>(std::move(fired));
    const UINT_PTR id = NewThreadTimer(milliseconds, RunTick);
    try {
        Owned<Timer> timer(new Timer{id});
        RepeatingTicks()[id] = std::move(tick);
        return timer;
    } catch (...) {
        KillTimer(nullptr, id);
        throw;
    }
}

void Release(Timer* timer) noexcept {
    if (!timer) return;
    KillTimer(nullptr, timer->id);
    RepeatingTicks().erase(timer->id);
    delete timer;
}

}  // namespace ui::platform
