// The layer's in-memory implementation, for native tests of the program.
#include "ui/null/null_backend.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/dialogs.h"
#include "ui/exception.h"
#include "ui/files.h"
#include "ui/resources.h"
#include "ui/sound.h"
#include "ui/timer.h"
#include "ui/screen.h"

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
struct TBitmap::Native {
    std::vector<std::uint8_t> pixels;  // 32-bit, top row first
};
struct ScreenDC::Native {};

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
    static std::vector<std::uint8_t>& PixelsOf(TBitmap& bitmap) {
        bitmap.MakePixels();
        return bitmap.native_->pixels;
    }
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
void RunLaterActions() {
    std::vector<std::function<void()>> due;
    due.swap(script.later);
    for (auto& action : due) Guarded(action);
}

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

// Bitmaps and the screen

TBitmap::TBitmap() : native_(std::make_unique<Native>()) {}
TBitmap::~TBitmap() = default;
void TBitmap::SetWidth(std::int32_t value) {
    width_ = value;
    native_->pixels.clear();
}
void TBitmap::SetHeight(std::int32_t value) {
    height_ = value;
    native_->pixels.clear();
}
void TBitmap::MakePixels() {
    if (width_ <= 0 || height_ <= 0) throw Exception(L"L\u2019image est vide");
    if (native_->pixels.empty()) native_->pixels.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
}
BitmapBits TBitmap::Bits() {
    MakePixels();
    BitmapBits bits;
    bits.Width = static_cast<std::uint32_t>(width_);
    bits.Height = static_cast<std::uint32_t>(height_);
    bits.BitsPerPixel = 32;
    bits.TopRow = native_->pixels.data();
    bits.Stride = std::ptrdiff_t{width_} * 4;
    return bits;
}

ScreenDC::ScreenDC() : native_(std::make_unique<Native>()) {}
ScreenDC::~ScreenDC() = default;

bool BitBlt(TBitmap& Dest, int X, int Y, int Width, int Height, const ScreenDC&, int XSrc, int YSrc, RasterOp) {
    if (null::script.screenCopyFails) return false;
    std::vector<std::uint8_t>& pixels = Backend::PixelsOf(Dest);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const auto rgb = null::script.screen(XSrc + x, YSrc + y);
            std::uint8_t* p = &pixels[(std::size_t(Y + y) * std::size_t(Dest.Width()) + std::size_t(X + x)) * 4];
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
        }
    return true;
}

unsigned long LastSystemError() { return 0; }

// Files, on the real file system

struct StagedFile::Native {
    std::filesystem::path temporary;
    std::FILE* file = nullptr;
    bool published = false;
};

StagedFile::StagedFile(const std::wstring& folder, const std::wstring& shownPath)
    : shownPath_(shownPath), native_(std::make_unique<Native>()) {
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && !native_->file; ++attempt) {
        native_->temporary = std::filesystem::path(folder) / ("orb" + std::to_string(seed() % 0xFFFF) + ".tmp");
        native_->file = std::fopen(native_->temporary.c_str(), "wbx");  // never an existing file
        if (!native_->file && errno != EEXIST) break;
    }
    if (!native_->file) throw Exception(CannotCreateFileMessage(shownPath_, SystemErrorMessage(errno)));
}

StagedFile::~StagedFile() {
    if (native_->file) std::fclose(native_->file);
    if (!native_->published) {
        std::error_code ignored;
        std::filesystem::remove(native_->temporary, ignored);
    }
}

void StagedFile::Write(const std::uint8_t* data, std::size_t size) {
    if (std::fwrite(data, 1, size, native_->file) != size)
        throw Exception(CannotWriteFileMessage(shownPath_, SystemErrorMessage(errno)));
}

bool StagedFile::Publish(const std::wstring& path) {
    if (native_->file) {
        const bool closed = std::fclose(native_->file) == 0;
        native_->file = nullptr;
        if (!closed) throw Exception(CannotWriteFileMessage(shownPath_, SystemErrorMessage(errno)));
    }
    // A hard link fails rather than replace a file; then the temporary name goes.
    std::error_code error;
    std::filesystem::create_hard_link(native_->temporary, std::filesystem::path(path), error);
    if (error == std::errc::file_exists) return false;
    if (error) throw Exception(CannotCreateFileMessage(path, SystemErrorMessage(error.value())));
    std::filesystem::remove(native_->temporary, error);
    native_->published = true;
    return true;
}

bool RemoveFile(const std::wstring& path) {
    if (null::script.playing == path) return false;  // in use, as on Windows
    std::error_code error;
    return std::filesystem::remove(std::filesystem::path(path), error);
}

void SaveToFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    if (null::script.saveFails) throw Exception(CannotWriteFileMessage(path, L"Espace insuffisant sur le disque"));
    std::FILE* file = std::fopen(std::filesystem::path(path).c_str(), "wb");
    if (!file) throw Exception(CannotCreateFileMessage(path, SystemErrorMessage(errno)));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) throw Exception(CannotWriteFileMessage(path, SystemErrorMessage(errno)));
}

std::wstring NewTemporaryFile() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = null::script.temporaryFolder / ("tmp" + std::to_string(seed() % 0xFFFF) + ".tmp");
        if (std::FILE* file = std::fopen(path.c_str(), "wbx")) {
            std::fclose(file);
            return path.wstring();
        }
        if (errno != EEXIST) break;
    }
    throw Exception(SystemErrorMessage(errno));
}

bool PlaySoundW(const wchar_t* sound, unsigned flags) {
    std::wostringstream call;
    if (sound)
        call << L"play " << sound << L" " << std::hex << flags;
    else
        call << L"stop";
    null::script.sounds.push_back(call.str());
    if (null::script.onSound) null::script.onSound();
    null::script.playing.reset();
    if (sound) null::script.playing = sound;
    return true;
}

ResourceStream::ResourceStream(const std::wstring& name) {
    const auto found = null::script.resources.find(name);
    if (found == null::script.resources.end()) throw Exception(L"Ressource introuvable : " + name);
    bytes_ = found->second;
}

void RunLater(unsigned, std::function<void()> action) { null::script.later.push_back(std::move(action)); }

bool FileExists(const std::wstring& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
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
