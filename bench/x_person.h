#pragma once
// A person at the X server's keyboard and mouse, through XTest on a connection of its
// own: the server takes the keys as typed, and a key grab sends them on. No X header
// here: Xlib's macros would break the program's own headers.

#include <memory>

namespace bench {

class XPerson {
public:
    XPerson();  // on $DISPLAY
    ~XPerson();
    XPerson(const XPerson&) = delete;
    XPerson& operator=(const XPerson&) = delete;

    // Ctrl, Alt and Shift, then C, down; sent at once, not waited for.
    void PressSnapshotKeys();
    // All four up again; returns once the server has them.
    void ReleaseSnapshotKeys();
    // The pointer to (x, y) of the screen; returns once the server has it.
    void MovePointer(int x, int y);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

}  // namespace bench
