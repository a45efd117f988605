#pragma once
// The layer without a screen: windows and controls keep their state in memory,
// dialogs answer from a script, files are real files, and tests drive events by
// hand. It lets the program's commands run and be checked natively.
//
// Background jobs call the file hooks from worker threads: the fields those read or
// write are marked, and a test changes them only while no job runs (or under
// ScriptMutex()).

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/geometry.h"
#include "ui/shortcut.h"
#include "ui/staging_names.h"

namespace ui::null {

struct Script {
    // Makes the connection to the user interface fail, as without a display.
    bool startFails = false;
    // Whether QuitMessageLoop was called.
    bool messageLoopQuit = false;
    // How many times the program gave free memory back to the system.
    int freeMemoryGivenBack = 0;
    // Makes every window's creation fail.
    bool windowsFail = false;
    // Another program holds every keyboard shortcut the program asks for.
    bool shortcutsTaken = false;
    // Whether the system holds keys for programs, or they wait for another start (Wayland).
    bool shortcutKeysHeld = true;
    // Why another start of the program could not press the running one's shortcut.
    std::optional<std::wstring> runningProgramProblem;
    // Answers of the folder chooser, in order: a path confirms, nullopt cancels.
    std::deque<std::optional<std::wstring>> folderChoices;
    // What the folder chooser was started with, one entry per call.
    std::vector<std::wstring> folderChooserStarts;
    // Texts shown by ShowMessage, by the error box and by the box of a failed
    // start-up, in order.
    std::vector<std::wstring> messages;
    std::vector<std::wstring> errorBoxes;
    std::vector<std::wstring> fatalMessages;
    // Runs while a form is shown modally; it may send events and close the form.
    std::function<void(Form&)> whileModal;
    // Runs while the folder chooser or a message box is up.
    std::function<void()> whileDialog;
    // Where a window's client area lies on the virtual screen, and its monitor's DPI.
    TRect clientScreenRect{0, 0, 1920, 1080};
    // The monitors, the primary one first.
    std::vector<TRect> monitors{{0, 0, 1920, 1080}};
    int dpi = 96;
    // What the screen shows at each virtual-screen point (red, green, blue).
    std::function<std::array<std::uint8_t, 3>(int x, int y)> screen = [](int, int) {
        return std::array<std::uint8_t, 3>{0, 0, 0};
    };
    // Screens opened and not yet released: the zone's, held for as long as it is set, and
    // those a copy opens for a moment.
    int openScreens = 0;
    // Makes the screen copy fail, as when the desktop is locked.
    bool screenCopyFails = false;
    // Screen copies made so far, and the pixels they copied.
    int screenCopies = 0;
    std::int64_t pixelsCopied = 0;
    // Whether anything was drawn in a watched area since its last look, which sets it
    // back to false; unset, the system cannot tell (as on Windows) and every look
    // copies the area.
    std::optional<bool> drawnInWatchedArea;
    // Where it was drawn, on the virtual screen, when the system says (taken with
    // drawnInWatchedArea); none: anywhere in the area.
    std::vector<TRect> drawnWhere;
    // Whether the screen is not yet shown to the program, as while a Wayland desktop
    // asked to share it has not answered: a watched area has nothing to look at.
    bool screenNotYetShared = false;
    // The areas watched, one entry per watch started.
    std::vector<TRect> watchedAreas;
    // The time of repeating timers, which AdvanceTime moves on.
    std::chrono::milliseconds now{0};
    // Sounds: "stop", or "play PATH".
    std::vector<std::wstring> sounds;
    // Called at each sound call, to see the program's state at that moment.
    std::function<void()> onSound;
    // The file the current sound reads; it cannot be removed until the sound ends,
    // as on Windows. (Worker threads)
    std::optional<std::wstring> playing;
    // Raw-data resources of the program, by name.
    std::map<std::wstring, std::vector<std::uint8_t>> resources;
    // The user's temporary folder; missing, no temporary file can be made.
    std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path();
    // Called with each temporary file made, as another program could act right then.
    std::function<void(const std::wstring& path)> onTemporaryFile;
    // The program's own process, as the names of its staged files give it, and the other
    // processes that run now, the only ones that ProcessRuns finds. (Worker threads)
    ProcessIdentity ownProcess{0x0C0FFEE0, 0x00B0070B, 4242, 123456789};
    std::vector<ProcessIdentity> otherProcesses;
    // Makes every write to a file fail, as on a full disk. (Worker threads)
    bool writesFail = false;
    // Called before each write to a file, with the file's path, on the thread that
    // writes. (Worker threads)
    std::function<void(const std::wstring& path)> onWrite;
    // Names that a file cannot be renamed to, as in a folder whose rights changed.
    // (Worker threads)
    std::set<std::wstring> renameRefused;
    // Files put on the disk by FlushToDisk, in order. (Worker threads)
    std::vector<std::wstring> flushed;
    // Names put on the disk by FlushNameToDisk, in order, and whether a file had each
    // at that moment.
    std::vector<std::pair<std::wstring, bool>> flushedNames;
    // Makes FlushNameToDisk fail, as on a disk that fails.
    bool nameFlushesFail = false;
    // Actions waiting for RunLater's delay, in order.
    std::vector<std::function<void()>> later;
    // Shapes drawn on canvases, as text such as "Rectangle(1,2,3,4) pen=255,0,0/2 brush=clear".
    std::vector<std::string> drawing;
};

// The script of the current test; Reset() starts a fresh one, and forgets the
// actions posted to the message loop.
Script& TheScript();
void Reset();
// Guards the fields of the script that worker threads use.
std::mutex& ScriptMutex();

// Clicks a control as the user would: errors go to the error box.
void Click(Control& control);

void SendMouseDown(Form& form, MouseButton button, int x, int y);
void SendMouseMove(Form& form, int x, int y);
void SendMouseUp(Form& form, MouseButton button, int x, int y);
// The system's close command (Alt+F4).
void SendClose(Form& form);
// The session ends, or the system asks the process to end, as a platform reports it.
void EndSession();
// Runs the form's paint routine on a canvas that records what is drawn.
void SendPaint(Form& form);
bool IsShowing(const Form& form);
// Presses a registered shortcut's keys, as the user would while another program has
// the focus; nothing happens for a shortcut the system did not give the program.
void PressShortcut(GlobalShortcut& shortcut);
// The desktop answers about the keys it was asked to bind to a shortcut, as the
// platform reports it from the message loop.
void AnswerFromDesktop(GlobalShortcut& shortcut, ShortcutWay way, const std::wstring& trigger = {});
// Runs the actions that RunLater has put off so far, as if their time had come.
void RunLaterActions();
// Moves the time on by `by`, running each repeating timer at each of its ticks on
// the way, in the order of their times, as the message loop would.
void AdvanceTime(std::chrono::milliseconds by);
// Runs what was posted to the message loop, and what those post in turn, as the loop
// would, until nothing is left.
void RunPostedActions();
// Runs the posted actions and waits for the background jobs they and the commands
// started, their reports included: the state a person finds a moment later.
void RunUntilIdle();

}  // namespace ui::null
