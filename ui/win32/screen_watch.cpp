// What is drawn in an area of the screen: GDI tells no program what the others draw,
// so every look copies the area.
#include "ui/win32/win32.h"

namespace ui::platform {

struct ScreenWatch {};

void Release(ScreenWatch* watch) noexcept { delete watch; }

Owned<ScreenWatch> WatchScreenArea(ScreenSource&, const TRect&) { return Owned<ScreenWatch>(new ScreenWatch); }

AreaDrawing ScreenAreaChanged(ScreenWatch&) { return {}; }

}  // namespace ui::platform
