#pragma once
// The platform contract: every hook a platform provides, and the events it reports.
//
// Shared code (ui/*.cpp) keeps the portable state, validates, decides and catches;
// a platform (ui/win32, ui/gtk, ui/null) does the native work only. A platform
// defines the opaque structs of ui/native.h and every function declared in
// ui::platform below, and reports what the user does through ui::input. Only the
// layer's own files include this header, and the benchmarks that time its hooks.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/bitmap_bits.h"
#include "ui/canvas.h"
#include "ui/controls.h"
#include "ui/font.h"
#include "ui/form.h"
#include "ui/geometry.h"
#include "ui/native.h"
#include "ui/path_rules.h"
#include "ui/screen_watch.h"
#include "ui/shortcut.h"
#include "ui/staging_names.h"

namespace ui::platform {

// ---- Application -------------------------------------------------------------------

// Connects to the system's user interface; throws ui::Exception when the program
// cannot run here. StopApplication undoes it.
void StartApplication();
void StopApplication() noexcept;
// The title of the program's message boxes.
std::wstring ApplicationTitle();
// Dispatches events until QuitMessageLoop is called.
void RunMessageLoop();
void QuitMessageLoop();
// From any thread: has the main thread run `action` once from its message loop (the
// outer one or a nested one), after the events already waiting. Actions run in the
// order they were posted.
void PostToMessageLoop(std::function<void()> action);
// Gives back to the system the memory that the C library's allocator keeps free once
// a burst of work has let go of it (what worker threads freed, blocks the size of a
// screen); nothing where the allocator gives it back by itself.
void GiveBackFreeMemory() noexcept;

// ---- Windows -----------------------------------------------------------------------

struct WindowSettings {
    const FormProperties* Properties;
    // The main form's window, which every other window belongs to; null for the main form.
    Window* Owner;
    bool OwnsTaskbarButton;
};

// Makes the window of `form`, hidden, on the monitor it belongs to: the primary one
// for a centred form, else the one of the active window. Throws when it cannot.
Owned<Window> CreateFormWindow(Form& form, const WindowSettings& settings);
// Applies the properties that may change while the window exists.
void ApplyFormProperties(Window& window, const FormProperties& properties);
void ShowFormWindow(Window& window, const FormProperties& properties);
void HideFormWindow(Window& window);
// Shows the window with the program's other windows disabled, and dispatches events
// until `done` returns true or the window is gone; then enables the others again and
// hides it. A request to quit met meanwhile is left for the outer loop.
void RunModalLoop(Window& window, const FormProperties& properties, const std::function<bool()>& done);
void InvalidateFormWindow(Window& window);
// The client area in virtual-screen pixels.
TRect FormClientScreenRect(const Window& window);
// The dots per inch of the monitor the window is on.
int FormWindowDpi(const Window& window);

// ---- Controls ----------------------------------------------------------------------

Owned<ControlWindow> CreateControlWindow(Window& parent, Control& control, const std::wstring& caption);
void SetControlText(ControlWindow& control, const std::wstring& text);
// The size of `text`, which the control shows already, in `font` scaled to `dpi`, for
// labels that size themselves.
TSize MeasureControlText(ControlWindow& control, const Font& font, int dpi, const std::wstring& text);
// Places the control at `bounds` (client pixels) and gives it `font` scaled to `dpi`.
void PlaceControlWindow(ControlWindow& control, const TRect& bounds, const Font& font, int dpi);
// A disabled control shows it and takes no clicks and no keyboard focus.
void EnableControlWindow(ControlWindow& control, bool enabled);
bool ControlChecked(const ControlWindow& control);
void SetControlChecked(ControlWindow& control, bool checked);
// The text shown when the pointer rests on the control.
void SetControlHint(ControlWindow& control, const std::wstring& hint);

// ---- Drawing, inside a paint -------------------------------------------------------

void FillRectangle(PaintTarget& target, const TRect& area, Color color);
void DrawRectangle(PaintTarget& target, const TRect& area, const TPen& pen, const TBrush& brush);

// ---- Dialogs -----------------------------------------------------------------------

enum class MessageKind { Plain, Error };
// A modal message box with one OK button, owned by the program's active window (or,
// when none is active, by `mainWindow`), and brought to the front even when another
// program has the focus (after a shortcut).
void ShowMessageBox(Window* mainWindow, const std::wstring& text, const std::wstring& title, MessageKind kind);
// The same with no application object: before start-up completed, or after it failed.
void ShowFatalMessage(const std::wstring& text, const std::wstring& title) noexcept;
// The system's folder chooser, modal on the main window, opening on `initial` when
// that is not empty. The chosen folder's full path, or nothing when cancelled.
// Throws when the chosen folder cannot be used.
std::optional<std::wstring> ChooseFolder(Window* owner, const std::wstring& title, const std::wstring& initial);

// ---- Screen and bitmaps ------------------------------------------------------------

// Bits per pixel of the display's own format: 32 for true colour (24-bit displays
// included), 16, 8, 4 or 1.
unsigned ScreenBitsPerPixel();
// Pixels for a bitmap in the display's format at `bitsPerPixel` (what
// ScreenBitsPerPixel said), rows padded to 32 bits; null when there is no room for them.
Owned<BitmapMemory> AllocateBitmapMemory(std::int32_t width, std::int32_t height, unsigned bitsPerPixel);
BitmapBits BitmapMemoryBits(BitmapMemory& memory);
// The screen that shows `shown` (the zone's overlay), read in the coordinates that
// FormClientScreenRect gives that window; with no window, the whole screen. Where a
// desktop has no screen in common to its monitors (Wayland), it is the window's
// monitor, and it stays open, and capturing, while it is held. Null when the system
// gives no access to it, ScreenCopyErrorText then saying why.
Owned<ScreenSource> OpenScreen(const Window* shown);
// Each monitor's rectangle that `screen` shows, in its coordinates, the primary one
// first: the virtual screen's monitors; on Wayland the screen's one monitor at (0, 0),
// in its pixels, and none once it is gone.
std::vector<TRect> ListMonitors(ScreenSource& screen);
// Copies `size` pixels from `from` on the screen to `to` in the bitmap (both inside);
// false when the system could not copy them all.
bool CopyScreenArea(ScreenSource& screen, BitmapMemory& bitmap, TPoint to, TSize size, TPoint from);
// The system's own words for why the last failed screen copy on this thread failed;
// empty when it gave none.
std::wstring ScreenCopyErrorText();

// ---- Watching an area of the screen ------------------------------------------------
//
// Automatic snapshots look at the zone every period: a platform that can tell when
// nothing was drawn there spares the copy. Looks come from the message loop, one
// period apart; the copy itself is CopyScreenArea into a bitmap kept from look to look.

// Starts following what is drawn in `area` of `screen` (in the screen's coordinates).
// Never null: where the system cannot follow it, the watch says so at every look. The
// watch goes before the screen.
Owned<ScreenWatch> WatchScreenArea(ScreenSource& screen, const TRect& area);
// What was drawn in the area since the watch started or since the last call: Nothing
// only when the system knows that nothing was, Unknown where it cannot tell;
// NotShownYet while the screen is not yet shown to the program (a Wayland desktop
// asked to share it has not answered), when there is nothing to look at. With Drawn,
// the rectangles drawn within the area where the system says, so that only they are
// copied again.
AreaDrawing ScreenAreaChanged(ScreenWatch& watch);

// ---- Files -------------------------------------------------------------------------

const PathRules& SystemPathRules();
bool PathExists(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// False when the file could not be removed (missing, or still in use).
bool RemoveFileAt(const std::wstring& path);
// This process as the names of its staged files give their writer.
ProcessIdentity IdentifyOwnProcess();
// Whether the process `process` names (of this computer, since the system last
// started) still runs; true where the system will not say.
bool ProcessRuns(const ProcessIdentity& process);

// What a file operation came to; Reason is the system's own words on failure.
struct FileOutcome {
    enum Status { Done, NameTaken, Failed } Result = Done;
    std::wstring Reason;
};
// Creates `path` for writing, never opening a file that exists already.
FileOutcome CreateNewFile(const std::wstring& path, Owned<OpenFile>& file);
// Writes all of it.
FileOutcome WriteToFile(OpenFile& file, const std::uint8_t* data, std::size_t size);
// Puts what was written on the disk, so that a power cut cannot leave it incomplete.
FileOutcome FlushToDisk(OpenFile& file);
// Closes the file; a failure here can still mean lost data (network drives).
FileOutcome CloseFile(Owned<OpenFile>& file);
// Gives the file `from` the name `to`, never replacing a file already there.
FileOutcome RenameWithoutReplacing(const std::wstring& from, const std::wstring& to);
// Puts the name that the file `path` was just given on the disk, so that a power cut
// cannot take the rename back.
FileOutcome FlushNameToDisk(const std::wstring& path);
// The system's temporary-name function: a new, empty file with a unique name and the
// prefix "tmp" in the user's temporary folder. Throws when none can be made.
std::wstring MakeTemporaryFile();
// The names of everything in a folder but "." and "..", in no particular order.
FileOutcome ListFolderNames(const std::wstring& folder, std::vector<std::wstring>& names);
// Opens a file that exists for reading, which others may read and write meanwhile.
FileOutcome OpenFileToRead(const std::wstring& path, Owned<OpenFile>& file);
// Reads up to `size` bytes from `offset` on; `read` is fewer only at the file's end.
FileOutcome ReadFromFileAt(OpenFile& file, std::uint64_t offset, std::uint8_t* data, std::size_t size,
                           std::size_t& read);

// ---- Keyboard shortcuts -----------------------------------------------------------

// Holds `keys` for the program while any program has the focus, reporting each press
// (not its repeats) through input::ShortcutPressed; null when another program holds them.
// Where the system lets no program hold keys (Wayland), the shortcut is pressed by
// another start of the program instead (PressRunningShortcut), which the user binds to
// keys of their choice; null when a program started before receives those. A desktop
// that binds keys to programs on request is asked besides, under the shortcut's
// description, with `keys` as the keys it prefers: its answers come later, from the
// message loop, through input::ShortcutWayChanged, and the keys it binds press the
// shortcut as the command does.
Owned<Shortcut> RegisterShortcut(Window& window, const ShortcutKeys& keys, GlobalShortcut& shortcut);
// Whether the system lets a program hold keys whatever program has the focus.
bool SystemHoldsShortcutKeys();
// Presses the shortcut of the program running already in this session, for another
// start of the program; the reason, in French, when it could not.
std::optional<std::wstring> PressRunningShortcut();

// ---- Sound, resources, timers ------------------------------------------------------

// Starts playing a WAVE file in the background; false, silently, when it cannot.
bool PlaySoundFile(const std::wstring& path);
// Stops whatever sound this process plays.
void StopSound();
// The bytes of a raw-data resource carried inside the program; none when missing.
std::optional<std::span<const std::uint8_t>> FindProgramResource(const std::wstring& name);
// Runs `fired` once from the message loop, about `milliseconds` from now. Throws when
// the system has no timer left.
void StartTimer(unsigned milliseconds, std::function<void()> fired);
// Runs `fired` from the message loop every `milliseconds`, with the time it runs at on
// a steady clock, until the timer is released; `fired` may release it. A tick that the
// loop could not run in time is dropped, never run late in a burst. Throws when the
// system has no timer left.
Owned<Timer> StartRepeatingTimer(unsigned milliseconds, std::function<void(std::chrono::milliseconds now)> fired);

}  // namespace ui::platform

namespace ui::input {

// What a platform reports. Each catches what the program raises and shows it in the
// error box, so that no exception crosses the system's code.
void Paint(Form& form, platform::PaintTarget& target) noexcept;
void MouseDown(Form& form, MouseButton button, ShiftState shift, int x, int y) noexcept;
void MouseMove(Form& form, ShiftState shift, int x, int y) noexcept;
void MouseUp(Form& form, MouseButton button, ShiftState shift, int x, int y) noexcept;
// The system's close command (the close box, Alt+F4).
void CloseCommand(Form& form) noexcept;
// The session ends (log-off, shutdown) or the system asks the process to end (a
// signal, the display gone): returns once the snapshots being written are finished,
// since the system may end the process as soon as it has, and the message loop ends.
void SessionEnding() noexcept;
// The window moved to a monitor of another DPI: the controls are laid out again.
void DpiChanged(Form& form) noexcept;
void Click(Control& control) noexcept;
void ShortcutPressed(GlobalShortcut& shortcut) noexcept;
// The desktop answered about a shortcut it was asked to bind keys to.
void ShortcutWayChanged(GlobalShortcut& shortcut, ShortcutWay way, const std::wstring& trigger) noexcept;

}  // namespace ui::input
