#include "x_person.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <stdexcept>

namespace bench {

struct XPerson::Connection {
    Display* display;
    std::array<KeyCode, 4> keys;  // Ctrl, Alt, Shift, C: pressed in this order
};

XPerson::XPerson() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot connect to the X server");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        throw std::runtime_error("the X server has no XTest");
    }
    x_.reset(new Connection{display, {XKeysymToKeycode(display, XK_Control_L), XKeysymToKeycode(display, XK_Alt_L),
                                      XKeysymToKeycode(display, XK_Shift_L), XKeysymToKeycode(display, XK_c)}});
}

XPerson::~XPerson() { XCloseDisplay(x_->display); }

void XPerson::PressSnapshotKeys() {
    for (const KeyCode key : x_->keys) XTestFakeKeyEvent(x_->display, key, True, CurrentTime);
    XFlush(x_->display);
}

void XPerson::ReleaseSnapshotKeys() {
    for (auto key = x_->keys.rbegin(); key != x_->keys.rend(); ++key)
        XTestFakeKeyEvent(x_->display, *key, False, CurrentTime);
    XSync(x_->display, False);
}

void XPerson::MovePointer(int x, int y) {
    XTestFakeMotionEvent(x_->display, -1, x, y, CurrentTime);
    XSync(x_->display, False);
}

}  // namespace bench
