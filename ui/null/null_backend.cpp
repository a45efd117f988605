// The layer's in-memory implementation, for native tests of the program.
#include "ui/null/null_backend.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/exception.h"
#include "ui/files.h"

namespace ui {

namespace detail {
void RegisterApplication(Application* app);
}

struct Application::Native {};
struct Form::Native {
    bool showing = false;
    bool modal = false;
    int modalResult = mrNone;
};
struct Control::Native {};
struct Canvas::Native {};

struct Backend {
    static void Paint(Form& form) {
        Canvas::Native native;
        Canvas canvas(native);
        form.paintCanvas_ = &canvas;
        try {
            form.Paint();
        } catch (...) {
            form.paintCanvas_ = nullptr;
            throw;
        }
        form.paintCanvas_ = nullptr;
    }
    static void Down(Form& f, MouseButton b, int x, int y) { f.MouseDown(b, ssNone, x, y); }
    static void Move(Form& f, int x, int y) { f.MouseMove(ssNone, x, y); }
    static void Up(Form& f, MouseButton b, int x, int y) { f.MouseUp(b, ssNone, x, y); }
    static Form::Native& NativeOf(const Form& f) { return *f.native_; }
};

namespace null {

namespace {
Script script;

template <class Fn>
void Guarded(Fn&& fn) {
    try {
        fn();
    } catch (...) {
        TheApplication().HandleException();
    }
}
}  // namespace

Script& TheScript() { return script; }
void Reset() { script = Script{}; }

void Click(Control& control) {
    Guarded([&] {
        if (control.OnClick) control.OnClick(control);
    });
}
void SendMouseDown(Form& form, MouseButton button, int x, int y) { Guarded([&] { Backend::Down(form, button, x, y); }); }
void SendMouseMove(Form& form, int x, int y) { Guarded([&] { Backend::Move(form, x, y); }); }
void SendMouseUp(Form& form, MouseButton button, int x, int y) { Guarded([&] { Backend::Up(form, button, x, y); }); }
void SendClose(Form& form) { Guarded([&] { form.Close(); }); }
void SendPaint(Form& form) { Guarded([&] { Backend::Paint(form); }); }
bool IsShowing(const Form& form) { return Backend::NativeOf(form).showing; }

}  // namespace null

// Application

Application::Application() : native_(std::make_unique<Native>()), title_(L"Orbalise") { detail::RegisterApplication(this); }
Application::~Application() {
    forms_.clear();
    detail::RegisterApplication(nullptr);
}
void Application::Run() {
    if (Form* main = MainForm()) main->Show();
}
void Application::HandleException() {
    try {
        throw;
    } catch (const Exception& e) {
        null::script.errorBoxes.push_back(ErrorBoxText(e.Message()));
    } catch (const std::exception& e) {
        const std::string what = e.what();
        null::script.errorBoxes.push_back(ErrorBoxText(std::wstring(what.begin(), what.end())));
    }
}

// Form

Form::Form() : native_(std::make_unique<Native>()) {}
Form::~Form() = default;
void Form::PropertiesChanged() {}
void Form::Show() { native_->showing = true; }
int Form::ShowModal() {
    native_->showing = true;
    native_->modal = true;
    native_->modalResult = mrNone;
    if (null::script.whileModal) null::script.whileModal(*this);
    native_->modal = false;
    native_->showing = false;
    // A modal loop with nobody left to close the form ends as a cancel.
    return native_->modalResult == mrNone ? mrCancel : native_->modalResult;
}
void Form::Close() {
    if (native_->modal)
        native_->modalResult = mrCancel;
    else
        native_->showing = false;
}
void Form::Invalidate() {}
TRect Form::ClientScreenRect() const { return null::script.clientScreenRect; }
void Form::Paint() {
    Canvas& canvas = GetCanvas();
    canvas.Brush.BrushColor = properties_.BackgroundColor;
    canvas.Brush.Style = BrushStyle::Solid;
    null::script.drawing.push_back("Background");
}

// Controls

Control::Control(Form& owner, Kind kind, Bounds bounds, std::wstring caption)
    : owner_(owner), kind_(kind), bounds_(bounds), caption_(std::move(caption)), native_(std::make_unique<Native>()) {
    owner_.controls_.push_back(this);
}
Control::~Control() = default;
void Control::SetCaption(const std::wstring& caption) { caption_ = caption; }
void Control::SetFont(const Font& font) { ownFont_ = font; }
void Label::SetAutoSize(bool value) { autoSize_ = value; }
bool CheckBox::Checked() const { return checked_; }
void CheckBox::SetChecked(bool value) { checked_ = value; }

// Canvas

namespace {
std::string Describe(const Color& c) {
    std::ostringstream out;
    out << int(c.Red) << ',' << int(c.Green) << ',' << int(c.Blue);
    return out.str();
}
}  // namespace

void Canvas::Rectangle(const TRect& r) {
    std::ostringstream out;
    out << "Rectangle(" << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ") pen=" << Describe(Pen.PenColor)
        << '/' << Pen.Width << " brush=" << (Brush.Style == BrushStyle::Clear ? "clear" : Describe(Brush.BrushColor));
    null::script.drawing.push_back(out.str());
}
void Canvas::FillRect(const TRect&) { null::script.drawing.push_back("FillRect"); }

// Dialogs and files

void ShowMessage(const std::wstring& text) { null::script.messages.push_back(text); }

bool SelectDirectory(const std::wstring&, std::wstring& directory) {
    if (!DirectoryExists(directory)) directory.clear();
    null::script.folderChooserStarts.push_back(directory);
    if (null::script.folderChoices.empty()) return false;
    const std::optional<std::wstring> choice = null::script.folderChoices.front();
    null::script.folderChoices.pop_front();
    if (!choice) return false;
    directory = *choice;
    return true;
}

bool DirectoryExists(const std::wstring& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), error);
}

std::wstring SystemErrorMessage(unsigned long code) {
    const std::string text = std::system_category().message(static_cast<int>(code));
    return std::wstring(text.begin(), text.end());
}

}  // namespace ui
