// Windows, controls, drawing and dialogs kept in memory, and the events tests send.
#include <sstream>

#include "ui/exception.h"
#include "ui/null/null_platform.h"
#include "ui/platform.h"

namespace ui {

namespace platform {

// showing is changed by showing, hiding and the modal loop, and IsShowing reads it.
struct Window {
    Form& form;
    bool showing = false;
};

// Holds only what tests read back; placing, enabling and drawing on a control change nothing.
struct ControlWindow {
    std::wstring text;
    bool checked = false;
    std::wstring hint;
};

struct Shortcut {};

struct PaintTarget {};

void Release(Window* window) noexcept { delete window; }
void Release(ControlWindow* control) noexcept { delete control; }
void Release(Shortcut* shortcut) noexcept { delete shortcut; }

Owned<Window> CreateFormWindow(Form& form, const WindowSettings&) {
    if (null::TheScript().windowsFail) throw Exception(L"Impossible de créer la fenêtre : pas d\u2019écran");
    return Owned<Window>(new Window{form});
}

void ApplyFormProperties(Window&, const FormProperties&) {}
void ShowFormWindow(Window& window, const FormProperties&) { window.showing = true; }
void HideFormWindow(Window& window) { window.showing = false; }

void RunModalLoop(Window& window, const FormProperties&, const std::function<bool()>& done) {
    window.showing = true;
    // whileModal runs once, and only if done is false on entry; the loop returns after it whether
    // or not the form was closed, and the window counts as showing only meanwhile.
    if (null::TheScript().whileModal && !done()) null::TheScript().whileModal(window.form);
    window.showing = false;
}

void InvalidateFormWindow(Window&) {}
TRect FormClientScreenRect(const Window&) { return null::TheScript().clientScreenRect; }
int FormWindowDpi(const Window&) { return null::TheScript().dpi; }

Owned<ControlWindow> CreateControlWindow(Window&, Control&, const std::wstring& caption) {
    // A control starts unchecked, with its caption as its text and no hint.
    return Owned<ControlWindow>(new ControlWindow{caption, false, {}});
}

void SetControlText(ControlWindow& control, const std::wstring& text) { control.text = text; }

// Every character 6 pixels wide and the line 13 pixels high, at 96 DPI.
TSize MeasureControlText(ControlWindow&, const Font&, int dpi, const std::wstring& text) {
    // Example: "Open" at 144 DPI is 4*6*144/96 = 36 wide and 13*144/96 = 19 high, since integer
    // division drops the half.
    return TSize{static_cast<std::int32_t>(text.size()) * 6 * dpi / 96, 13 * dpi / 96};
}

void PlaceControlWindow(ControlWindow&, const TRect&, const Font&, int) {}
void EnableControlWindow(ControlWindow&, bool) {}
bool ControlChecked(const ControlWindow& control) { return control.checked; }
void SetControlChecked(ControlWindow& control, bool checked) { control.checked = checked; }
void SetControlHint(ControlWindow& control, const std::wstring& hint) { control.hint = hint; }

Owned<Shortcut> RegisterShortcut(Window&, const ShortcutKeys&, GlobalShortcut&) {
    // An empty handle stands for a registration the system refused.
    if (null::TheScript().shortcutsTaken) return nullptr;
    return Owned<Shortcut>(new Shortcut);
}

bool SystemHoldsShortcutKeys() { return null::TheScript().shortcutKeysHeld; }

// nullopt unless the test scripted a problem.
std::optional<std::wstring> PressRunningShortcut() { return null::TheScript().runningProgramProblem; }

namespace {

std::string Describe(const Color& c) {
    std::ostringstream out;
    // Gives text such as "255,0,0"; the rectangle form below gives "(1,2,3,4)".
    out << int(c.Red) << ',' << int(c.Green) << ',' << int(c.Blue);
    return out.str();
}

std::string Describe(const TRect& r) {
    std::ostringstream out;
    out << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
    return out.str();
}

}  // namespace

void FillRectangle(PaintTarget&, const TRect& area, Color color) {
    null::TheScript().drawing.push_back("FillRect" + Describe(area) + " " + Describe(color));
}

void DrawRectangle(PaintTarget&, const TRect& area, const TPen& pen, const TBrush& brush) {
    // Records the pen as colour and width, and a clear brush by the word "clear" instead of a
    // colour.
    null::TheScript().drawing.push_back("Rectangle" + Describe(area) + " pen=" + Describe(pen.PenColor) + '/' +
                                        std::to_string(pen.Width) + " brush=" +
                                        (brush.Style == BrushStyle::Clear ? "clear" : Describe(brush.BrushColor)));
}

void ShowMessageBox(Window*, const std::wstring& text, const std::wstring&, MessageKind kind) {
    (kind == MessageKind::Error ? null::TheScript().errorBoxes : null::TheScript().messages).push_back(text);
    if (null::TheScript().whileDialog) null::TheScript().whileDialog();
}

void ShowFatalMessage(const std::wstring& text, const std::wstring&) noexcept {
    null::TheScript().fatalMessages.push_back(text);
}

std::optional<std::wstring> ChooseFolder(Window*, const std::wstring&, const std::wstring& initial) {
    null::Script& script = null::TheScript();
    script.folderChooserStarts.push_back(initial);
    // The hook runs before an answer is taken, so it may still queue one; an empty queue cancels.
    if (script.whileDialog) script.whileDialog();
    if (script.folderChoices.empty()) return std::nullopt;
    std::optional<std::wstring> choice = script.folderChoices.front();
    script.folderChoices.pop_front();
    return choice;
}

}  // namespace platform

namespace null {

// A check box ticks or unticks itself before its command runs, as the systems' do; a
// disabled control takes no click.
void Click(Control& control) {
    // A disabled control returns before anything changes, a check box included.
    if (!control.Enabled()) return;
    if (control.Kind() == ControlKind::CheckBox) {
        auto& box = static_cast<CheckBox&>(control);
        // The box is toggled before input::Click, so its command sees the new state.
        box.SetChecked(!box.Checked());
    }
    input::Click(control);
}
void SendMouseDown(Form& form, MouseButton button, int x, int y) { input::MouseDown(form, button, ssNone, x, y); }
void SendMouseMove(Form& form, int x, int y) { input::MouseMove(form, ssNone, x, y); }
void SendMouseUp(Form& form, MouseButton button, int x, int y) { input::MouseUp(form, button, ssNone, x, y); }
void SendClose(Form& form) { input::CloseCommand(form); }

void EndSession() { input::SessionEnding(); }

void SendPaint(Form& form) {
    // The target is empty: drawing calls record into the script's drawing list instead.
    platform::PaintTarget target;
    input::Paint(form, target);
}

// A form without a native window is never showing.
bool IsShowing(const Form& form) { return form.NativeWindow() && form.NativeWindow()->showing; }

void PressShortcut(GlobalShortcut& shortcut) {
    // An unregistered shortcut, such as one refused while shortcutsTaken was set, gets no press.
    if (shortcut.Registered()) input::ShortcutPressed(shortcut);
}

void AnswerFromDesktop(GlobalShortcut& shortcut, ShortcutWay way, const std::wstring& trigger) {
    input::ShortcutWayChanged(shortcut, way, trigger);
}

}  // namespace null
}  // namespace ui
