#pragma once
// Child controls of a form: labels, push buttons and check boxes. They are real
// child windows with their text, so that accessibility tools can read them.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/font.h"

namespace ui {

class Form;
struct Backend;

// Left, top, width and height in pixels at 96 DPI.
struct Bounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    const Bounds& DesignBounds() const { return bounds_; }
    // Gives the control a font of its own instead of its form's.
    void SetFont(const Font& font);
    const Font& GetFont() const;

    std::function<void(Control& Sender)> OnClick;

protected:
    enum class Kind { Label, Button, CheckBox };
    Control(Form& owner, Kind kind, Bounds bounds, std::wstring caption);

private:
    friend struct Backend;
    Form& owner_;
    Kind kind_;
    Bounds bounds_;
    std::wstring caption_;
    std::optional<Font> ownFont_;
    struct Native;
    std::unique_ptr<Native> native_;
};

class Label : public Control {
public:
    Label(Form& owner, Bounds bounds, std::wstring caption) : Control(owner, Kind::Label, bounds, std::move(caption)) {}
    // When on, the label takes the size of its text whenever the text or the DPI changes.
    void SetAutoSize(bool value);
    bool AutoSize() const { return autoSize_; }

private:
    bool autoSize_ = true;
};

class Button : public Control {
public:
    Button(Form& owner, Bounds bounds, std::wstring caption) : Control(owner, Kind::Button, bounds, std::move(caption)) {}
};

class CheckBox : public Control {
public:
    CheckBox(Form& owner, Bounds bounds, std::wstring caption) : Control(owner, Kind::CheckBox, bounds, std::move(caption)) {}
    bool Checked() const;
    void SetChecked(bool value);

private:
    friend struct Backend;
    bool checked_ = false;  // the state while no window exists
};

}  // namespace ui
