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
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Lets the main window own the taskbar button (no hidden application window).
    void SetMainFormOnTaskBar(bool value) { mainFormOnTaskBar_ = value; }

    // The first form created becomes the main form; closing it ends Run().
    template <class F>
    F& CreateForm() {
        auto form = std::make_unique<F>();
        F& result = *form;
        Adopt(std::move(form));
        return result;
    }

    // Shows the main form and dispatches messages until it is closed.
    void Run();

    // Shows the error in flight (call from a catch block) and returns; the loop goes on.
    void HandleException();

    // The executable's file name without its extension.
    const std::wstring& Title() const { return title_; }

    Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

private:
    void Adopt(std::unique_ptr<Form> form);

    struct Native;
    std::unique_ptr<Native> native_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::wstring title_;
    bool mainFormOnTaskBar_ = false;
};

// The one application object of the process, valid while it lives.
Application& TheApplication();

// The text of the error box: the message, with a full stop appended when its last
// character's code is above that of the full stop.
std::wstring ErrorBoxText(const std::wstring& message);

// "C:\dir\Orbalise.exe" → "Orbalise".
std::wstring FileNameWithoutExtension(const std::wstring& path);

}  // namespace ui
