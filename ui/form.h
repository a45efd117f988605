#pragma once
// A top-level window. Programs derive from Form, set its properties in their
// constructor and override Paint and the mouse events they handle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/color.h"
#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/native.h"

namespace ui {

class Control;
struct Internals;

enum class BorderStyle { None, Single };
enum class WindowState { Normal, Maximized };
enum class FormStyle { Normal, StayOnTop };
enum class Cursor { Default, Cross };
enum class Position { Designed, ScreenCenter };
enum class MouseButton { Left, Right, Middle };

// Modifier keys and mouse buttons held during a mouse event.
enum ShiftState : unsigned { ssNone = 0, ssShift = 1, ssCtrl = 2, ssAlt = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };

constexpr int mrNone = 0;
constexpr int mrCancel = 2;

struct FormProperties {
    std::wstring Caption;
    int ClientWidth = 0;  // design pixels at 96 DPI; 0 keeps the platform's default size
    int ClientHeight = 0;
    BorderStyle Border = BorderStyle::Single;
    WindowState State = WindowState::Normal;
    Color BackgroundColor = clBtnFace;
    bool AlphaBlend = false;
    std::uint8_t AlphaBlendValue = 255;
    Cursor FormCursor = Cursor::Default;
    FormStyle Style = FormStyle::Normal;
    Position Placement = Position::Designed;
    Font FormFont;
};

class Form {
public:
    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void SetCaption(const std::wstring& caption);
    void SetClientSize(int width, int height);
    void SetBorderStyle(BorderStyle value);
    void SetWindowState(WindowState value);
    void SetColor(Color value);
    void SetAlphaBlend(bool value);
    void SetAlphaBlendValue(std::uint8_t value);
    void SetCursor(Cursor value);
    void SetFormStyle(FormStyle value);
    void SetPosition(Position value);
    void SetFont(const Font& value);
    const FormProperties& Properties() const { return properties_; }

    void Show();
    // Shows the form with every other window of the program disabled, until it is
    // closed; returns the modal result.
    int ShowModal();
    // Ends a modal showing with mrCancel; hides a modeless form, and for the main
    // form ends the message loop.
    void Close();
    // Asks for the whole client area to be painted again.
    void Invalidate();
    // The client area in virtual-screen coordinates, whose origin is the top-left
    // corner of the primary monitor.
    TRect ClientScreenRect() const;
    // The client area in its own coordinates.
    TRect ClientRect() const;

    // The system's window, made when the form is first shown; null before.
    platform::Window* NativeWindow() const { return window_.get(); }

protected:
    // Fills the client area with the form's colour.
    virtual void Paint();
    virtual void MouseDown(MouseButton Button, ShiftState Shift, int X, int Y);
    virtual void MouseMove(ShiftState Shift, int X, int Y);
    virtual void MouseUp(MouseButton Button, ShiftState Shift, int X, int Y);
    // The canvas of the paint in progress; only valid inside Paint.
    Canvas& GetCanvas();
    // Makes the system's window and its controls, the first time the form is shown.
    // Forms that need the window for more (a shortcut) do it after this.
    virtual void CreateHandle();

private:
    friend class Control;
    friend struct Internals;
    void PropertiesChanged();
    void LayoutControls();

    FormProperties properties_;
    std::vector<Control*> controls_;  // in creation order, which is the tab order
    Canvas* paintCanvas_ = nullptr;
    bool modal_ = false;
    int modalResult_ = mrNone;
    platform::Owned<platform::Window> window_;
};

}  // namespace ui
