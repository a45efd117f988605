// Forms: their properties, their window's life, the modal showing and the default
// painting. The window itself is the platform's.
#include "ui/form.h"

#include <stdexcept>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/internals.h"
#include "ui/platform.h"

namespace ui {

Form::Form() = default;

// The derived part is gone by now, so no event may reach it: the window goes first.
Form::~Form() { window_.reset(); }

void Form::SetCaption(const std::wstring& caption) { properties_.Caption = caption; PropertiesChanged(); }
void Form::SetClientSize(int width, int height) {
    properties_.ClientWidth = width;
    properties_.ClientHeight = height;
    PropertiesChanged();
}
void Form::SetBorderStyle(BorderStyle value) { properties_.Border = value; PropertiesChanged(); }
void Form::SetWindowState(WindowState value) { properties_.State = value; PropertiesChanged(); }
void Form::SetColor(Color value) { properties_.BackgroundColor = value; PropertiesChanged(); }
void Form::SetAlphaBlend(bool value) { properties_.AlphaBlend = value; PropertiesChanged(); }
void Form::SetAlphaBlendValue(std::uint8_t value) { properties_.AlphaBlendValue = value; PropertiesChanged(); }
void Form::SetCursor(Cursor value) { properties_.FormCursor = value; PropertiesChanged(); }
void Form::SetFormStyle(FormStyle value) { properties_.Style = value; PropertiesChanged(); }
void Form::SetPosition(Position value) { properties_.Placement = value; PropertiesChanged(); }
void Form::SetFont(const Font& value) {
    properties_.FormFont = value;
    PropertiesChanged();
    LayoutControls();
}

void Form::PropertiesChanged() {
    if (window_) platform::ApplyFormProperties(*window_, properties_);
}

void Form::CreateHandle() {
    Application& app = TheApplication();
    Form* main = app.MainForm();
    const bool isMain = main == this;
    const platform::WindowSettings settings{&properties_, isMain || !main ? nullptr : main->NativeWindow(),
                                            isMain && app.MainFormOnTaskBar()};
    window_ = platform::CreateFormWindow(*this, settings);
    for (Control* control : controls_) control->CreateHandle();
}

void Form::LayoutControls() {
    for (Control* control : controls_) control->Place();
}

void Form::Show() {
    if (!window_) CreateHandle();
    platform::ShowFormWindow(*window_, properties_);
}

int Form::ShowModal() {
    if (!window_) CreateHandle();
    modal_ = true;
    modalResult_ = mrNone;
    struct EndModal {
        bool& modal;
        ~EndModal() { modal = false; }
    } endModal{modal_};
    const ModalLoopScope scope;
    platform::RunModalLoop(*window_, properties_, [this] { return modalResult_ != mrNone; });
    // A loop that ended without anybody closing the form ends as a cancel.
    return modalResult_ == mrNone ? mrCancel : modalResult_;
}

void Form::Close() {
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (window_) platform::HideFormWindow(*window_);
    if (TheApplication().MainForm() == this) platform::QuitMessageLoop();
}

void Form::Invalidate() {
    if (window_) platform::InvalidateFormWindow(*window_);
}

TRect Form::ClientScreenRect() const { return window_ ? platform::FormClientScreenRect(*window_) : TRect{}; }

TRect Form::ClientRect() const {
    const TRect onScreen = ClientScreenRect();
    return TRect{0, 0, onScreen.Right - onScreen.Left, onScreen.Bottom - onScreen.Top};
}

void Form::Paint() {
    Canvas& canvas = GetCanvas();
    canvas.Brush.BrushColor = properties_.BackgroundColor;
    canvas.Brush.Style = BrushStyle::Solid;
    canvas.FillRect(ClientRect());
}

void Form::MouseDown(MouseButton, ShiftState, int, int) {}
void Form::MouseMove(ShiftState, int, int) {}
void Form::MouseUp(MouseButton, ShiftState, int, int) {}

Canvas& Form::GetCanvas() {
    if (!paintCanvas_) throw std::logic_error("the canvas is only available while painting");
    return *paintCanvas_;
}

}  // namespace ui
