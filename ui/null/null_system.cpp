// The application, the screen, sound, resources and timers, all scripted.
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "ui/background_jobs.h"
#include "ui/exception.h"
#include "ui/null/null_platform.h"
#include "ui/platform.h"

namespace ui {

namespace null {

namespace {
Script script;
std::mutex scriptMutex;
// Guards only the posted queue, so worker threads can post while a test holds ScriptMutex.
std::mutex postedMutex;
// Actions posted to the message loop, run first in, first out.
std::deque<std::function<void()>> posted;
}  // namespace

}  // namespace null

namespace platform {

// Both times are on the scale of script.now; next is the absolute time of the coming tick.
struct Timer {
    std::chrono::milliseconds period;
    std::chrono::milliseconds next;
    // Shared with a tick under way, which may release the timer.
    std::shared_ptr<std::function<void(std::chrono::milliseconds)>> fired;
};

}  // namespace platform

namespace null {

namespace {
// Timers not yet released, not owned here; Release takes each one out, and its order decides ties
// between equal tick times.
std::vector<platform::Timer*> runningTimers;
}  // namespace

Script& TheScript() { return script; }
std::mutex& ScriptMutex() { return scriptMutex; }

void Reset() {
    // Replaces every field with its default, so now returns to zero and the later actions are
    // dropped; the posted queue is cleared under its own lock.
    script = Script{};
    const std::scoped_lock lock(postedMutex);
    posted.clear();
}

void RunUntilIdle() {
    // The first pass lets posted actions start jobs; after the jobs finish, the second pass runs
    // what they posted, such as their reports.
    RunPostedActions();
    FinishBackgroundJobs();
    RunPostedActions();
}

void RunPostedActions() {
    for (;;) {
        // The lock is dropped before the action runs, so the action may post more, and those run
        // in this same loop.
        std::unique_lock lock(postedMutex);
        if (posted.empty()) return;
        const std::function<void()> action = std::move(posted.front());
        posted.pop_front();
        lock.unlock();
        action();
    }
}

void AdvanceTime(std::chrono::milliseconds by) {
    const std::chrono::milliseconds until = script.now + by;
    for (;;) {
        // The earliest timer is looked up again at each tick because a tick may start or release
        // timers; on equal times min_element takes the first in the vector.
        const auto due = std::min_element(runningTimers.begin(), runningTimers.end(),
                                          [](const platform::Timer* a, const platform::Timer* b) { return a->next < b->next; });
        // A tick falling exactly on until still runs.
        if (due == runningTimers.end() || (*due)->next > until) break;
        // Example: timers of 100 and 250 ms started at 0, advanced by 500: ticks at 100, 200, 250,
        // 300, 400, then 500 for both, the earlier-listed one first.
        script.now = (*due)->next;
        (*due)->next += (*due)->period;
        // next is moved on and the function copied before the call, because the tick may release
        // the timer and delete its Timer.
        const auto fired = (*due)->fired;
        (*fired)(script.now);
    }
    script.now = until;
}

void RunLaterActions() {
    std::vector<std::function<void()>> due;
    // Swapping the list out means actions that these actions add wait for the next call.
    due.swap(script.later);
    for (auto& action : due) action();
}

}  // namespace null

namespace platform {

struct BitmapMemory {
    std::int32_t width, height;
    // Rows lie with no padding, width times 4 bytes each, matching Stride.
    std::vector<std::uint8_t> pixels;  // 32-bit, top row first
};

struct ScreenSource {};
struct ScreenWatch {};

void Release(BitmapMemory* memory) noexcept { delete memory; }
void Release(ScreenSource* screen) noexcept {
    // Only a real screen lowers the count of open screens.
    if (screen) --null::TheScript().openScreens;
    delete screen;
}
void Release(ScreenWatch* watch) noexcept { delete watch; }

void Release(Timer* timer) noexcept {
    std::erase(null::runningTimers, timer);
    delete timer;
}

void StartApplication() {
    if (null::TheScript().startFails) throw Exception(L"Impossible de se connecter à l\u2019écran");
}

void StopApplication() noexcept {}
std::wstring ApplicationTitle() { return L"Orbalise"; }
// Returns at once: tests drive events with RunPostedActions, AdvanceTime and the other null
// functions.
void RunMessageLoop() {}
void QuitMessageLoop() { null::TheScript().messageLoopQuit = true; }

void GiveBackFreeMemory() noexcept { ++null::TheScript().freeMemoryGivenBack; }

void PostToMessageLoop(std::function<void()> action) {
    const std::scoped_lock lock(null::postedMutex);
    null::posted.push_back(std::move(action));
}

unsigned ScreenBitsPerPixel() { return 32; }

// Always 32 bits per pixel, the only depth ScreenBitsPerPixel gives here.
Owned<BitmapMemory> AllocateBitmapMemory(std::int32_t width, std::int32_t height, unsigned) {
    // Example: 1920 by 1080 gives 8,294,400 zeroed bytes; the product is taken in size_t.
    return Owned<BitmapMemory>(
        new BitmapMemory{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)});
}

BitmapBits BitmapMemoryBits(BitmapMemory& memory) {
    BitmapBits bits;
    bits.Width = static_cast<std::uint32_t>(memory.width);
    bits.Height = static_cast<std::uint32_t>(memory.height);
    bits.BitsPerPixel = 32;
    bits.TopRow = memory.pixels.data();
    bits.Stride = std::ptrdiff_t{memory.width} * 4;
    bits.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
    return bits;
}

Owned<ScreenSource> OpenScreen(const Window*) {
    Owned<ScreenSource> screen(new ScreenSource);
    ++null::TheScript().openScreens;
    return screen;
}

std::vector<TRect> ListMonitors(ScreenSource&) { return null::TheScript().monitors; }

bool CopyScreenArea(ScreenSource&, BitmapMemory& bitmap, TPoint to, TSize size, TPoint from) {
    if (null::TheScript().screenCopyFails) return false;
    ++null::TheScript().screenCopies;
    // Example: a 100 by 50 copy adds 5000.
    null::TheScript().pixelsCopied += std::int64_t{size.Width} * size.Height;
    for (int y = 0; y < size.Height; ++y)
        for (int x = 0; x < size.Width; ++x) {
            const auto rgb = null::TheScript().screen(from.X + x, from.Y + y);
            std::uint8_t* p = &bitmap.pixels[(std::size_t(to.Y + y) * std::size_t(bitmap.width) + std::size_t(to.X + x)) * 4];
            // Bytes go blue, green, red, so a little-endian 32-bit pixel puts red under the
            // 0xFF0000 mask; the fourth byte is left as it was.
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
        }
    return true;
}

std::wstring ScreenCopyErrorText() { return L""; }

Owned<ScreenWatch> WatchScreenArea(ScreenSource&, const TRect& area) {
    null::TheScript().watchedAreas.push_back(area);
    return Owned<ScreenWatch>(new ScreenWatch);
}

AreaDrawing ScreenAreaChanged(ScreenWatch&) {
    if (null::TheScript().screenNotYetShared) return {AreaChange::NotShownYet, {}};
    std::optional<bool>& drawn = null::TheScript().drawnInWatchedArea;
    // Unset, a default AreaDrawing is returned, the answer of a system that cannot tell.
    if (!drawn) return {};
    // Each look clears the flag, so the next look sees Nothing unless the test sets it again;
    // drawnWhere is handed over and emptied.
    if (!std::exchange(*drawn, false)) return {AreaChange::Nothing, {}};
    return {AreaChange::Drawn, std::exchange(null::TheScript().drawnWhere, {})};
}

bool PlaySoundFile(const std::wstring& path) {
    // The record and onSound come before playing changes, so the hook sees the state before this
    // call; playing is set under the lock because RemoveFileAt reads it from worker threads.
    null::TheScript().sounds.push_back(L"play " + path);
    if (null::TheScript().onSound) null::TheScript().onSound();
    const std::scoped_lock lock(null::ScriptMutex());
    null::TheScript().playing = path;
    return true;
}

void StopSound() {
    null::TheScript().sounds.push_back(L"stop");
    if (null::TheScript().onSound) null::TheScript().onSound();
    const std::scoped_lock lock(null::ScriptMutex());
    null::TheScript().playing.reset();
}

std::optional<std::span<const std::uint8_t>> FindProgramResource(const std::wstring& name) {
    const auto found = null::TheScript().resources.find(name);
    if (found == null::TheScript().resources.end()) return std::nullopt;
    return std::span<const std::uint8_t>(found->second);
}

// The delay is ignored: the action waits in later until RunLaterActions.
void StartTimer(unsigned, std::function<void()> fired) { null::TheScript().later.push_back(std::move(fired)); }

Owned<Timer> StartRepeatingTimer(unsigned milliseconds, std::function<void(std::chrono::milliseconds now)> fired) {
    const std::chrono::milliseconds period(milliseconds);
    // The first tick is one period from now; started at 1000 ms with 250, it first fires at 1250.
    Owned<Timer> timer(new Timer{period, null::TheScript().now + period,
                                 std::make_shared<std::function<void(std::chrono::milliseconds)>>(std::move(fired))});
    null::runningTimers.push_back(timer.get());
    return timer;
}

}  // namespace platform
}  // namespace ui
