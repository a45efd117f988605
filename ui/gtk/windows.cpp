// Forms as GTK top-level windows: a GtkFixed holds the controls and takes the form's
// painting; the mouse is grabbed from a press to the last release. Forms get mouse
// positions, paint and report their place in device pixels: the root window's on X11,
// their monitor's on Wayland, where a window knows no place on the desktop.
#include <cmath>
#include <optional>
#include <vector>

#include "ui/dpi.h"
#include "ui/exception.h"
#include "ui/gtk/application.h"
#include "ui/gtk/backdrop.h"
#include "ui/gtk/focus.h"
#include "ui/gtk/wayland/monitor_capture.h"
#include "ui/gtk/screen_dpi.h"
#include "ui/gtk/widgets.h"
#include "ui/utf8.h"

namespace ui::platform {

namespace {

constexpr GdkEventMask FormEvents =
    GdkEventMask(GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                 GDK_STRUCTURE_MASK);

GdkModifierType ButtonMask(guint button) {
    switch (button) {
        case 1: return GDK_BUTTON1_MASK;
        case 2: return GDK_BUTTON2_MASK;
        case 3: return GDK_BUTTON3_MASK;
        default: return GdkModifierType(0);
    }
}

std::optional<MouseButton> ButtonOf(guint button) {
    switch (button) {
        case 1: return MouseButton::Left;
        case 2: return MouseButton::Middle;
        case 3: return MouseButton::Right;
        default: return std::nullopt;
    }
}

ShiftState ShiftOf(guint state) {
    unsigned s = ssNone;
    if (state & GDK_SHIFT_MASK) s |= ssShift;
    if (state & GDK_CONTROL_MASK) s |= ssCtrl;
    if (state & GDK_MOD1_MASK) s |= ssAlt;
    if (state & GDK_BUTTON1_MASK) s |= ssLeft;
    if (state & GDK_BUTTON3_MASK) s |= ssRight;
    if (state & GDK_BUTTON2_MASK) s |= ssMiddle;
    return static_cast<ShiftState>(s);
}

// Device pixels per logical pixel: GTK's whole scale, or a Wayland monitor's own.
double ScaleOf(const Window& window) {
    if (window.monitorScale > 0) return window.monitorScale;
    return window.widget ? gtk_widget_get_scale_factor(window.widget) : 1;
}

// A point names the pixel under it.
TPoint DevicePoint(const Window& window, double x, double y) {
    const double scale = ScaleOf(window);
    return {static_cast<std::int32_t>(std::floor(x * scale)), static_cast<std::int32_t>(std::floor(y * scale))};
}

// An edge between logical pixels, on the nearest edge between device pixels.
std::int32_t DeviceEdge(double scale, int logical) { return static_cast<std::int32_t>(std::lround(logical * scale)); }

TRect DeviceRect(double scale, int x, int y, int width, int height) {
    return TRect{DeviceEdge(scale, x), DeviceEdge(scale, y), DeviceEdge(scale, x + width), DeviceEdge(scale, y + height)};
}

// Only what happens on the form's own surface; a control's events are its own.
bool OnForm(const Window& window, GdkWindow* target) {
    return window.widget && target == gtk_widget_get_window(window.widget);
}

gboolean PressedMouse(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto& window = *static_cast<Window*>(data);
    const auto button = ButtonOf(event->button);
    if (event->type != GDK_BUTTON_PRESS || !button || !OnForm(window, event->window)) return FALSE;
    // Held until the last button goes up, so that a release past the window still comes here.
    if (window.buttonsDown++ == 0)
        gdk_seat_grab(gdk_event_get_seat(reinterpret_cast<GdkEvent*>(event)), event->window, GDK_SEAT_CAPABILITY_POINTER,
                      FALSE, nullptr, reinterpret_cast<GdkEvent*>(event), nullptr, nullptr);
    const TPoint at = DevicePoint(window, event->x, event->y);
    input::MouseDown(window.form, *button, ShiftOf(event->state | ButtonMask(event->button)), at.X, at.Y);
    return TRUE;
}

gboolean MovedMouse(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto& window = *static_cast<Window*>(data);
    if (!OnForm(window, event->window)) return FALSE;
    const TPoint at = DevicePoint(window, event->x, event->y);
    input::MouseMove(window.form, ShiftOf(event->state), at.X, at.Y);
    return TRUE;
}

gboolean ReleasedMouse(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto& window = *static_cast<Window*>(data);
    const auto button = ButtonOf(event->button);
    if (!button || !OnForm(window, event->window)) return FALSE;
    if (window.buttonsDown > 0 && --window.buttonsDown == 0)
        gdk_seat_ungrab(gdk_event_get_seat(reinterpret_cast<GdkEvent*>(event)));
    const TPoint at = DevicePoint(window, event->x, event->y);
    input::MouseUp(window.form, *button, ShiftOf(event->state & ~ButtonMask(event->button)), at.X, at.Y);
    return TRUE;
}

// Alt+F4 is the window manager's; without one, the window takes it itself.
gboolean PressedKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_F4 || !(event->state & GDK_MOD1_MASK)) return FALSE;
    input::CloseCommand(static_cast<Window*>(data)->form);
    return TRUE;
}

gboolean Deleted(GtkWidget*, GdkEvent*, gpointer data) {
    input::CloseCommand(static_cast<Window*>(data)->form);
    return TRUE;  // the form decides; the window stays
}

void UpdateClientOnScreen(Window& window) {
    GdkWindow* surface = window.widget ? gtk_widget_get_window(window.widget) : nullptr;
    if (!surface) return;
    int x = 0, y = 0;
    gdk_window_get_origin(surface, &x, &y);
    window.clientOnScreen =
        DeviceRect(ScaleOf(window), x, y, gdk_window_get_width(surface), gdk_window_get_height(surface));
}

gboolean MovedOrMapped(GtkWidget*, GdkEvent*, gpointer data) {
    UpdateClientOnScreen(*static_cast<Window*>(data));
    return FALSE;
}

// The client size that the design gives at the desktop's text scaling, in GTK's
// logical pixels; none for a form that covers its monitor.
std::optional<TSize> DesignedClientSize(const FormProperties& p) {
    if (p.ClientWidth <= 0 || p.ClientHeight <= 0) return std::nullopt;
    const int dpi = gtk::ScreenDpi();
    return TSize{ScaleForDpi(p.ClientWidth, dpi), ScaleForDpi(p.ClientHeight, dpi)};
}

// The desktop's text scaling changed (Xft/DPI, through its settings manager): the
// window takes its designed size at the new scaling and lays its controls out again,
// as a Windows one does on WM_DPICHANGED.
void TextScalingChanged(GObject*, GParamSpec*, gpointer data) {
    auto& window = *static_cast<Window*>(data);
    if (!window.fixed) return;
    if (const auto size = DesignedClientSize(window.form.Properties()))
        gtk_widget_set_size_request(window.fixed, size->Width, size->Height);
    input::DpiChanged(window.form);
}

// In device pixels; a dimmed window without a compositing manager paints the screen
// as it was below it, then its own painting blended over it.
gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto& window = *static_cast<Window*>(data);
    if (!window.widget) return FALSE;
    const double scale = ScaleOf(window);
    cairo_save(cr);
    cairo_scale(cr, 1 / scale, 1 / scale);
    PaintTarget target{cr, gtk_widget_get_style_context(window.widget)};
    if (window.backdrop) {
        cairo_set_source_surface(cr, window.backdrop.get(), 0, 0);
        cairo_paint(cr);
        cairo_push_group(cr);
        input::Paint(window.form, target);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, window.form.Properties().AlphaBlendValue / 255.0);
    } else {
        input::Paint(window.form, target);
    }
    cairo_restore(cr);
    return FALSE;  // the controls are drawn over it
}

// What needs the window's X window: its cursor and its opacity. GTK forgets an
// opacity set before.
void ApplyRealizedProperties(Window& window, const FormProperties& p) {
    GdkWindow* surface = window.widget ? gtk_widget_get_window(window.widget) : nullptr;
    if (!surface) return;
    const gtk::ObjectRef<GdkCursor> cursor(
        p.FormCursor == Cursor::Cross ? gdk_cursor_new_from_name(gdk_window_get_display(surface), "crosshair") : nullptr);
    gdk_window_set_cursor(surface, cursor.get());
    const bool blended = p.AlphaBlend && gdk_screen_is_composited(gtk_widget_get_screen(window.widget));
    gtk_widget_set_opacity(window.widget, blended ? p.AlphaBlendValue / 255.0 : 1.0);
}

void Realized(GtkWidget*, gpointer data) {
    auto& window = *static_cast<Window*>(data);
    ApplyRealizedProperties(window, window.form.Properties());
}

GdkMonitor* MonitorFor(const FormProperties& p, const WindowSettings& settings) {
    GdkDisplay* display = gdk_display_get_default();
    if (p.Placement != Position::ScreenCenter) {
        GtkWindow* active = gtk::ActiveWindowOr(settings.Owner);
        GdkWindow* surface = active ? gtk_widget_get_window(GTK_WIDGET(active)) : nullptr;
        if (surface) return gdk_display_get_monitor_at_window(display, surface);
    }
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary ? primary : gdk_display_get_monitor(display, 0);
}

int MonitorNumber(GdkMonitor* monitor) {
    GdkDisplay* display = gdk_monitor_get_display(monitor);
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        if (gdk_display_get_monitor(display, i) == monitor) return i;
    return 0;
}

// Other windows of the program that a modal window makes insensitive, given back
// their sensitivity when it goes.
class OtherWindowsInsensitive {
public:
    // Room for every window first, so that none is made insensitive without being kept.
    explicit OtherWindowsInsensitive(GtkWidget* except) {
        const gtk::ListRef toplevels(gtk_window_list_toplevels());
        disabled_.reserve(g_list_length(toplevels.get()));
        for (GList* item = toplevels.get(); item; item = item->next) {
            GtkWidget* widget = GTK_WIDGET(item->data);
            if (widget == except || gtk_window_get_window_type(GTK_WINDOW(widget)) != GTK_WINDOW_TOPLEVEL ||
                !gtk_widget_get_visible(widget) || !gtk_widget_get_sensitive(widget))
                continue;
            gtk_widget_set_sensitive(widget, FALSE);
            disabled_.emplace_back(GTK_WIDGET(g_object_ref(widget)));
        }
    }
    ~OtherWindowsInsensitive() { Restore(); }
    OtherWindowsInsensitive(const OtherWindowsInsensitive&) = delete;
    OtherWindowsInsensitive& operator=(const OtherWindowsInsensitive&) = delete;

    void Restore() {
        for (const auto& widget : disabled_)
            if (!gtk_widget_in_destruction(widget.get())) gtk_widget_set_sensitive(widget.get(), TRUE);
        disabled_.clear();
    }

private:
    std::vector<gtk::ObjectRef<GtkWidget>> disabled_;
};

}  // namespace

void Release(Window* window) noexcept {
    if (!window) return;
    if (window->textScalingHandler) g_signal_handler_disconnect(gdk_screen_get_default(), window->textScalingHandler);
    if (window->widget) gtk_widget_destroy(window->widget);
    delete window;
}

// On the monitor it belongs to: the primary one for a centred form, else the one of
// the active window. Sizes are GTK's logical pixels, which the window's scale turns
// into device pixels.
Owned<Window> CreateFormWindow(Form& form, const WindowSettings& settings) {
    const FormProperties& p = *settings.Properties;
    GdkMonitor* monitor = MonitorFor(p, settings);
    if (!monitor) throw Exception(L"Impossible de créer la fenêtre : aucun écran n\u2019est branché");
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const std::optional<MonitorGeometry> geometry = gtk::wayland::MonitorGeometryOf(monitor);

    Owned<Window> window(new Window(form));
    window->widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk::ForgetWhenDestroyed(&window->widget);
    GtkWindow* gtkWindow = GTK_WINDOW(window->widget);
    window->fixed = gtk_fixed_new();
    gtk::ForgetWhenDestroyed(&window->fixed);
    gtk_container_add(GTK_CONTAINER(gtkWindow), window->fixed);
    gtk_widget_show(window->fixed);

    gtk_window_set_title(gtkWindow, Utf8FromWide(p.Caption).c_str());
    gtk_window_set_decorated(gtkWindow, p.Border != BorderStyle::None);
    gtk_window_set_resizable(gtkWindow, FALSE);
    gtk_window_set_keep_above(gtkWindow, p.Style == FormStyle::StayOnTop);
    if (settings.Owner && settings.Owner->widget) {
        gtk_window_set_transient_for(gtkWindow, GTK_WINDOW(settings.Owner->widget));
        gtk_window_set_skip_taskbar_hint(gtkWindow, !settings.OwnsTaskbarButton);
    }

    GdkRectangle bounds = area;
    if (const auto size = DesignedClientSize(p)) {
        bounds.width = size->Width;
        bounds.height = size->Height;
        if (p.Placement == Position::ScreenCenter) {
            const TPoint topLeft = CentreIn(TRect{area.x, area.y, area.x + area.width, area.y + area.height},
                                            bounds.width, bounds.height);
            bounds.x = topLeft.X;
            bounds.y = topLeft.Y;
        }
    } else if (geometry) {
        const TSize size = geometry->WindowSize();  // GDK's is in the desktop's layout
        bounds.width = size.Width;
        bounds.height = size.Height;
    }
    gtk_widget_set_size_request(window->fixed, bounds.width, bounds.height);
    gtk_window_move(gtkWindow, bounds.x, bounds.y);
    // A maximised window without a frame covers the whole monitor, panels included.
    if (p.State == WindowState::Maximized)
        gtk_window_fullscreen_on_monitor(gtkWindow, gtk_widget_get_screen(window->widget), MonitorNumber(monitor));
    if (gtk::wayland::OnWayland()) {
        // A monitor that the compositor does not describe is read by no capture, which
        // says so; meanwhile its windows take GDK's whole scale.
        window->monitorScale = geometry ? geometry->PixelsPerLogicalPixel() : gdk_monitor_get_scale_factor(monitor);
        window->monitor.reset(GDK_MONITOR(g_object_ref(monitor)));
        bounds.x = bounds.y = 0;  // Wayland places windows itself
    }
    window->clientOnScreen = DeviceRect(ScaleOf(*window), bounds.x, bounds.y, bounds.width, bounds.height);

    gtk_widget_add_events(window->widget, FormEvents);
    Window* data = window.get();
    g_signal_connect(window->widget, "button-press-event", G_CALLBACK(PressedMouse), data);
    g_signal_connect(window->widget, "motion-notify-event", G_CALLBACK(MovedMouse), data);
    g_signal_connect(window->widget, "button-release-event", G_CALLBACK(ReleasedMouse), data);
    g_signal_connect(window->widget, "key-press-event", G_CALLBACK(PressedKey), data);
    g_signal_connect(window->widget, "delete-event", G_CALLBACK(Deleted), data);
    g_signal_connect(window->widget, "configure-event", G_CALLBACK(MovedOrMapped), data);
    g_signal_connect(window->widget, "map-event", G_CALLBACK(MovedOrMapped), data);
    g_signal_connect(window->widget, "realize", G_CALLBACK(Realized), data);
    g_signal_connect(window->fixed, "draw", G_CALLBACK(Draw), data);
    window->textScalingHandler =
        g_signal_connect(gdk_screen_get_default(), "notify::resolution", G_CALLBACK(TextScalingChanged), data);
    return window;
}

void ApplyFormProperties(Window& window, const FormProperties& p) {
    if (!window.widget) return;
    GtkWindow* gtkWindow = GTK_WINDOW(window.widget);
    gtk_window_set_title(gtkWindow, Utf8FromWide(p.Caption).c_str());
    gtk_window_set_keep_above(gtkWindow, p.Style == FormStyle::StayOnTop);
    ApplyRealizedProperties(window, p);
    InvalidateFormWindow(window);
}

void ShowFormWindow(Window& window, const FormProperties& p) {
    if (!window.widget) return;
    if (!gtk_widget_get_visible(window.widget)) {
        // Taken before the window covers it.
        const bool blendedByServer = gdk_screen_is_composited(gtk_widget_get_screen(window.widget));
        window.backdrop = p.AlphaBlend && !blendedByServer ? gtk::ScreenCopyOf(window.clientOnScreen) : nullptr;
    }
    gtk_window_present(GTK_WINDOW(window.widget));
}

void HideFormWindow(Window& window) {
    if (!window.widget) return;
    gtk_widget_hide(window.widget);
    window.buttonsDown = 0;  // the server let go of the grab with the window
    window.backdrop.reset();
}

void RunModalLoop(Window& window, const FormProperties& p, const std::function<bool()>& done) {
    OtherWindowsInsensitive others(window.widget);
    ShowFormWindow(window, p);
    while (!done() && window.widget && !gtk::QuitRequested()) g_main_context_iteration(nullptr, TRUE);
    // The others first, so that the focus can go back to them when this one goes.
    others.Restore();
    HideFormWindow(window);
}

void InvalidateFormWindow(Window& window) {
    if (window.fixed) gtk_widget_queue_draw(window.fixed);
}

TRect FormClientScreenRect(const Window& window) { return window.clientOnScreen; }

int FormWindowDpi(const Window&) { return gtk::ScreenDpi(); }

}  // namespace ui::platform

namespace ui::gtk {

namespace {

void ForgetWidget(GtkWidget*, gpointer slot) { *static_cast<GtkWidget**>(slot) = nullptr; }

}  // namespace

void ForgetWhenDestroyed(GtkWidget** widget) {
    g_signal_connect(*widget, "destroy", G_CALLBACK(ForgetWidget), widget);
}

}  // namespace ui::gtk
