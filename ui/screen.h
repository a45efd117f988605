#pragma once
// The whole screen as a source of pixels, in virtual-screen coordinates (the origin
// is the top-left corner of the primary monitor).

#include <memory>

#include "ui/bitmap.h"

namespace ui {

struct Backend;

// The screen's device context, released when it goes out of scope.
class ScreenDC {
public:
    ScreenDC();
    ~ScreenDC();
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;

private:
    friend struct Backend;
    struct Native;
    std::unique_ptr<Native> native_;
};

// The screen's device context (GetDC with no window).
inline std::unique_ptr<ScreenDC> GetDC() { return std::make_unique<ScreenDC>(); }

enum class RasterOp { SrcCopy };  // a plain copy

// Copies Width × Height pixels from (XSrc, YSrc) of the screen to (X, Y) of the
// bitmap; false when the system could not copy them.
bool BitBlt(TBitmap& Dest, int X, int Y, int Width, int Height, const ScreenDC& Source, int XSrc, int YSrc,
            RasterOp Rop);

// The system's error code of the last failed call on this thread.
unsigned long LastSystemError();

}  // namespace ui
