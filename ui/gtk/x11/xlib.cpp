#include "ui/gtk/x11/xlib.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ui/utf8.h"

namespace ui::gtk::x11 {

namespace {

void (*connectionLost)() = nullptr;

// Xlib ends the process if this returns, and with the atexit handlers of libraries
// whose connection is gone: it ends here instead, once `connectionLost` has run.
int ConnectionLost(Display* display) {
    std::fprintf(stderr, "%s : la connexion \u00E0 l\u2019\u00E9cran X11 \u00AB %s \u00BB est perdue\n",
                 g_get_application_name(), DisplayString(display));
    if (connectionLost) connectionLost();
    _exit(EXIT_FAILURE);
}

}  // namespace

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

void OnConnectionLost(void (*lost)()) {
    connectionLost = lost;
    XSetIOErrorHandler(ConnectionLost);
}

std::wstring XErrorText(Display* display, int code) {
    char text[256] = {};
    XGetErrorText(display, code, text, sizeof text);
    return L"Le serveur X a refusé la demande (" + WideFromUtf8(text) + L")";
}

}  // namespace ui::gtk::x11
