#include "ui/gtk/x11/xlib.h"

#include "ui/utf8.h"

namespace ui::gtk::x11 {

Display* XDisplayOrNull() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

XErrorTrap::XErrorTrap() : display_(gdk_display_get_default()) { gdk_x11_display_error_trap_push(display_); }

XErrorTrap::~XErrorTrap() {
    if (!popped_) gdk_x11_display_error_trap_pop_ignored(display_);
}

int XErrorTrap::Pop() {
    popped_ = true;
    return gdk_x11_display_error_trap_pop(display_);
}

std::wstring XErrorText(Display* display, int code) {
    char text[256] = {};
    XGetErrorText(display, code, text, sizeof text);
    return L"Le serveur X a refusé la demande (" + WideFromUtf8(text) + L")";
}

}  // namespace ui::gtk::x11
