#pragma once
// Child controls of a form: labels, push buttons and check boxes. They are real
// child windows with their text, so that accessibility tools can read them.

#include <functional>
#include <optional>
#include <string>

#include "ui/font.h"
#include "ui/native.h"

namespace ui {

class Form;
// Left, top, width and height in pixels at 96 DPI.
struct Bounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

enum class ControlKind { Label, Button, CheckBox };

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind Kind() const { return kind_; }
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    const Bounds& DesignBounds() const { return bounds_; }
    // Gives the control a font of its own instead of its form's.
    void SetFont(const Font& font);
    const Font& GetFont() const;
    // The text shown when the pointer rests on the control; none when empty.
    void SetHint(const std::wstring& hint);
    const std::wstring& Hint() const { return hint_; }
    // A disabled control shows it, and takes no clicks and no keyboard focus.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    std::function<void(Control& Sender)> OnClick;

protected:
    Control(Form& owner, ControlKind kind, Bounds bounds, std::wstring caption);
    platform::ControlWindow* NativeWindow() const { return window_.get(); }
    // Sizes and places the control for its form's DPI.
    void Place();
    // Makes the system's window, as a child of the form's.
    virtual void CreateHandle();

private:
    friend class Form;
    // Sizes itself to its text; only labels do.
    virtual bool SizesToText() const { return false; }

    Form& owner_;
    ControlKind kind_;
    Bounds bounds_;
    std::wstring caption_;
    std::wstring hint_;
    bool enabled_ = true;
    std::optional<Font> ownFont_;
    platform::Owned<platform::ControlWindow> window_;
};

class Label : public Control {
public:
    Label(Form& owner, Bounds bounds, std::wstring caption) : Control(owner, ControlKind::Label, bounds, std::move(caption)) {}
    // When on, the label takes the size of its text whenever the text or the DPI changes.
    void SetAutoSize(bool value);
    bool AutoSize() const { return autoSize_; }

private:
    bool SizesToText() const override { return autoSize_; }
    bool autoSize_ = true;
};

class Button : public Control {
public:
    Button(Form& owner, Bounds bounds, std::wstring caption) : Control(owner, ControlKind::Button, bounds, std::move(caption)) {}
};

class CheckBox : public Control {
public:
    CheckBox(Form& owner, Bounds bounds, std::wstring caption) : Control(owner, ControlKind::CheckBox, bounds, std::move(caption)) {}
    bool Checked() const;
    void SetChecked(bool value);

private:
    void CreateHandle() override;
    bool checked_ = false;  // the state while no window exists
};

}  // namespace ui
