// Form and control behaviour shared by every platform: property storage and
// the default (empty) mouse handlers.
#include <stdexcept>

#include "ui/controls.h"
#include "ui/form.h"

namespace ui {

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
void Form::SetFont(const Font& value) { properties_.FormFont = value; PropertiesChanged(); }

void Form::MouseDown(MouseButton, ShiftState, int, int) {}
void Form::MouseMove(ShiftState, int, int) {}
void Form::MouseUp(MouseButton, ShiftState, int, int) {}

Canvas& Form::GetCanvas() {
    if (!paintCanvas_) throw std::logic_error("the canvas is only available while painting");
    return *paintCanvas_;
}

const Font& Control::GetFont() const { return ownFont_ ? *ownFont_ : owner_.Properties().FormFont; }

}  // namespace ui
