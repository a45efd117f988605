#pragma once
// The screen as a source of pixels, in virtual-screen coordinates (the origin is the
// top-left corner of the primary monitor); on desktops with no screen in common to
// their monitors (Wayland), one monitor in its own pixels.

#include <memory>
#include <string>

#include "ui/bitmap.h"
#include "ui/native.h"

namespace ui {

class Form;

// The screen's device context, released when it goes out of scope.
class ScreenDC {
public:
    ScreenDC();
    // The screen that shows `shown`, whose ClientScreenRect is in its coordinates.
    explicit ScreenDC(const Form& shown);
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    // Null when the system gave no access to the screen.
    platform::ScreenSource* Source() const { return source_.get(); }

private:
    platform::Owned<platform::ScreenSource> source_;
};

// The screen's device context (GetDC with no window).
inline std::unique_ptr<ScreenDC> GetDC() { return std::make_unique<ScreenDC>(); }
// The device context of the screen that shows `shown`.
inline std::unique_ptr<ScreenDC> GetDC(const Form& shown) { return std::make_unique<ScreenDC>(shown); }

enum class RasterOp { SrcCopy };  // a plain copy

// Copies Width × Height pixels from (XSrc, YSrc) of the screen to (X, Y) of the
// bitmap; false when the system could not copy them all.
bool BitBlt(TBitmap& Dest, int X, int Y, int Width, int Height, const ScreenDC& Source, int XSrc, int YSrc,
            RasterOp Rop);

// The system's own words for why the last failed screen copy (BitBlt) on this thread
// failed; empty when it gave none.
std::wstring LastSystemErrorText();

}  // namespace ui
