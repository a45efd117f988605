#pragma once
// The platform's objects behind the portable classes, seen from the portable side:
// opaque types that each platform defines, held with the ownership in the type.

#include <memory>

namespace ui::platform {

struct Window;         // the top-level window of a form
struct ControlWindow;  // a label, button or check box
struct PaintTarget;    // what one paint of a window draws on
struct BitmapMemory;   // a bitmap's pixels, in the display's format
struct ScreenSource;   // the screen, opened for reading its pixels
struct OpenFile;       // a file open for writing or for reading
struct Shortcut;       // a keyboard shortcut held for the program
struct ScreenWatch;    // what is drawn in an area of the screen, followed
struct Timer;          // a repeating timer

// Each releases what the platform holds for the object, whatever state it is in.
void Release(Window* window) noexcept;
void Release(ControlWindow* control) noexcept;
void Release(BitmapMemory* memory) noexcept;
void Release(ScreenSource* screen) noexcept;
void Release(OpenFile* file) noexcept;
void Release(Shortcut* shortcut) noexcept;
void Release(ScreenWatch* watch) noexcept;
void Release(Timer* timer) noexcept;

template <class T>
struct Releaser {
    void operator()(T* object) const noexcept { Release(object); }
};

template <class T>
using Owned = std::unique_ptr<T, Releaser<T>>;

}  // namespace ui::platform
