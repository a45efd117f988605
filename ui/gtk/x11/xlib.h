#pragma once
// Xlib (X11 protocol 11.0) through GDK's X11 backend: the X server GDK is connected
// to, and a trap that keeps its errors from ending the process.

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <string>

namespace ui::gtk::x11 {

// GDK's connection; null when GDK has none to an X server.
Display* XDisplayOrNull();

// Catches the X errors of the requests made while it lives. Pop waits for the
// server's answer to all of them; a trap never popped lets their errors go unread.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    // The code of the first error caught, 0 for none; ends the trap.
    int Pop();

private:
    GdkDisplay* display_;
    bool popped_ = false;
};

// The X server's words for an error code, introduced in French.
std::wstring XErrorText(Display* display, int code);

// Runs `lost` when the connection to the X server breaks (the server ended, the
// session closed), where GDK would end the process at once; the process ends after it,
// with a failure and a line on the standard error stream. Xlib drops the requests
// made meanwhile rather than send them.
void OnConnectionLost(void (*lost)());

}  // namespace ui::gtk::x11
