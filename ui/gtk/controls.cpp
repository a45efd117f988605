// Labels, buttons and check boxes as GTK widgets placed on the form's GtkFixed, so
// that screen readers read them.
#include <string>

#include "ui/dpi.h"
#include "ui/exception.h"
#include "ui/gtk/widgets.h"
#include "ui/utf8.h"

namespace ui::platform {

namespace {

GtkWidget* NewWidget(ControlKind kind, const std::string& caption) {
    switch (kind) {
        case ControlKind::Label: {
            // Left and top, as the design draws its labels; no mnemonics, as there.
            GtkWidget* label = gtk_label_new(caption.c_str());
            gtk_label_set_xalign(GTK_LABEL(label), 0);
            gtk_label_set_yalign(GTK_LABEL(label), 0);
            return label;
        }
        case ControlKind::CheckBox: return gtk_check_button_new_with_label(caption.c_str());
        case ControlKind::Button: break;
    }
    return gtk_button_new_with_label(caption.c_str());
}

// The label that shows a control's text: the control itself, or a button's child.
GtkLabel* TextLabel(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    return child && GTK_IS_LABEL(child) ? GTK_LABEL(child) : nullptr;
}

// The desktop's interface font family, which stands for the design's Tahoma.
std::string DesktopFontFamily() {
    gchar* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
    const gtk::GlibMemory<gchar> owned(name);
    if (!name) return "Sans";
    const gtk::FontDescriptionRef description(pango_font_description_from_string(name));
    const char* family = pango_font_description_get_family(description.get());
    return family && *family ? family : "Sans";
}

// The font at its size in pixels for the DPI (CSS pixels are GTK's logical pixels),
// and no theme padding or minimum size beyond what the text needs, so that a control
// fits the box the design gives it.
std::string ControlCss(const Font& font, int dpi) {
    std::string css = "* { font-family: \"";
    for (const char c : DesktopFontFamily()) {
        if (c == '"' || c == '\\') css += '\\';
        css += c;
    }
    css += "\"; font-size: ";
    css += std::to_string(ScaleForDpi(font.Size, dpi));
    css += "px; min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0;";
    if (font.FontColor.SystemColor == Color::System::None) {
        css += " color: rgb(";
        css += std::to_string(font.FontColor.Red) + "," + std::to_string(font.FontColor.Green) + "," +
               std::to_string(font.FontColor.Blue);
        css += ");";
    }
    css += " }";
    return css;
}

void ApplyFont(ControlWindow& control, const Font& font, int dpi) {
    const std::string css = ControlCss(font, dpi);
    gtk_css_provider_load_from_data(control.style.get(), css.c_str(), -1, nullptr);
}

void ClickedControl(GtkWidget*, gpointer control) { input::Click(static_cast<ControlWindow*>(control)->control); }

}  // namespace

void Release(ControlWindow* control) noexcept {
    if (!control) return;
    if (control->widget) gtk_widget_destroy(control->widget);
    delete control;
}

Owned<ControlWindow> CreateControlWindow(Window& parent, Control& control, const std::wstring& caption) {
    if (!parent.fixed) throw Exception(L"Impossible de créer un contrôle : sa fenêtre n\u2019existe plus");
    Owned<ControlWindow> created(new ControlWindow{nullptr, control, gtk::ObjectRef<GtkCssProvider>(gtk_css_provider_new())});
    created->widget = NewWidget(control.Kind(), Utf8FromWide(caption));
    gtk::ForgetWhenDestroyed(&created->widget);
    gtk_style_context_add_provider(gtk_widget_get_style_context(created->widget), GTK_STYLE_PROVIDER(created->style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    if (control.Kind() != ControlKind::Label)
        g_signal_connect(created->widget, "clicked", G_CALLBACK(ClickedControl), created.get());
    gtk_fixed_put(GTK_FIXED(parent.fixed), created->widget, 0, 0);
    gtk_widget_show(created->widget);
    // Tab goes through the controls in the order they were made, as in the design,
    // not in GTK's order of their positions.
    const gtk::ListRef children(gtk_container_get_children(GTK_CONTAINER(parent.fixed)));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(parent.fixed), children.get());
    G_GNUC_END_IGNORE_DEPRECATIONS
    return created;
}

void SetControlText(ControlWindow& control, const std::wstring& text) {
    if (!control.widget) return;
    if (GtkLabel* label = TextLabel(control.widget)) gtk_label_set_text(label, Utf8FromWide(text).c_str());
}

// Asked of the label itself, which shows the text already, with the font it is about
// to get, so that the size is the one GTK will give it.
TSize MeasureControlText(ControlWindow& control, const Font& font, int dpi, const std::wstring&) {
    if (!control.widget || !TextLabel(control.widget)) return {};
    ApplyFont(control, font, dpi);
    int requestedWidth = -1, requestedHeight = -1;
    gtk_widget_get_size_request(control.widget, &requestedWidth, &requestedHeight);
    gtk_widget_set_size_request(control.widget, -1, -1);  // a request would count as the minimum
    GtkRequisition natural{};
    gtk_widget_get_preferred_size(control.widget, nullptr, &natural);
    gtk_widget_set_size_request(control.widget, requestedWidth, requestedHeight);
    return TSize{natural.width, natural.height};
}

// The desktop's font may be wider than the design's: a button's caption that does not
// fit on one line takes two where the button is tall enough for them, and a control
// grows rather than cut its text.
void PlaceControlWindow(ControlWindow& control, const TRect& bounds, const Font& font, int dpi) {
    if (!control.widget) return;
    ApplyFont(control, font, dpi);
    const int width = bounds.Right - bounds.Left, height = bounds.Bottom - bounds.Top;
    if (control.control.Kind() == ControlKind::Button) {
        GtkLabel* caption = TextLabel(control.widget);
        gtk_label_set_line_wrap(caption, FALSE);
        gtk_widget_set_size_request(control.widget, -1, -1);
        GtkRequisition oneLine{};
        gtk_widget_get_preferred_size(control.widget, nullptr, &oneLine);
        gtk_label_set_justify(caption, GTK_JUSTIFY_CENTER);
        gtk_label_set_line_wrap(caption, oneLine.width > width && height >= 2 * oneLine.height);
    }
    GtkWidget* fixed = gtk_widget_get_parent(control.widget);
    gtk_widget_set_size_request(control.widget, width, height);
    if (fixed) gtk_fixed_move(GTK_FIXED(fixed), control.widget, bounds.Left, bounds.Top);
}

void EnableControlWindow(ControlWindow& control, bool enabled) {
    if (control.widget) gtk_widget_set_sensitive(control.widget, enabled);
}

bool ControlChecked(const ControlWindow& control) {
    return control.widget && GTK_IS_TOGGLE_BUTTON(control.widget) &&
           gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control.widget));
}

// Setting the state is no click: GTK would report one.
void SetControlChecked(ControlWindow& control, bool checked) {
    if (!control.widget || !GTK_IS_TOGGLE_BUTTON(control.widget)) return;
    g_signal_handlers_block_by_func(control.widget, reinterpret_cast<gpointer>(ClickedControl), &control);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.widget), checked);
    g_signal_handlers_unblock_by_func(control.widget, reinterpret_cast<gpointer>(ClickedControl), &control);
}

void SetControlHint(ControlWindow& control, const std::wstring& hint) {
    if (control.widget) gtk_widget_set_tooltip_text(control.widget, hint.empty() ? nullptr : Utf8FromWide(hint).c_str());
}

}  // namespace ui::platform
