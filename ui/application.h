#pragma once
// The application object: start-up, the message loop, and the error box that shows
// any error a command raises.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Form;

class Application {
public:
    // Connects to the system's user interface; throws when the program cannot run
    // here (no display, or a screen that cannot be read).
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Lets the main window own the taskbar button (no hidden application window).
    void SetMainFormOnTaskBar(bool value) { mainFormOnTaskBar_ = value; }
    bool MainFormOnTaskBar() const { return mainFormOnTaskBar_; }

    // The first form created becomes the main form; closing it ends Run().
    template <class F>
    F& CreateForm() {
        auto form = std::make_unique<F>();
        F& result = *form;
        forms_.push_back(std::move(form));
        return result;
    }

    // Shows the main form and dispatches messages until it is closed; then waits for
    // the work still going on in the background.
    void Run();

    // Shows the error in flight (call from a catch block) and returns; the loop goes on.
    // Once the session ends, no one is left to answer a box: the error goes to the
    // standard error stream.
    void HandleException() noexcept;

    // The session or the process ends (input::SessionEnding): the work going on in the
    // background is finished now, for the system may end the process as soon as this
    // returns, and the message loop ends.
    void EndSession() noexcept;

    // The title of the program's message boxes.
    const std::wstring& Title() const { return title_; }

    Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

private:
    // Connected to the platform for exactly the life of the object.
    struct PlatformSession {
        PlatformSession();
        ~PlatformSession();
        PlatformSession(const PlatformSession&) = delete;
        PlatformSession& operator=(const PlatformSession&) = delete;
    };

    PlatformSession session_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::wstring title_;
    bool mainFormOnTaskBar_ = false;
    bool sessionEnding_ = false;
};

// The one application object of the process, valid while it lives.
Application& TheApplication();

// For a failure before the message loop runs, when there may be no application
// object: shows the error in flight in a plain system message box (or, where none
// can be shown, on the standard error stream).
void ShowFatalError() noexcept;

// The text of the error box: the message, with a full stop appended when its last
// character's code is above that of the full stop.
std::wstring ErrorBoxText(const std::wstring& message);

// The message of the error in flight (call from a catch block), in French where the
// error is not the program's own.
std::wstring CurrentErrorMessage();

}  // namespace ui
