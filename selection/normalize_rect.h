#pragma once

#include "ui/geometry.h"

// The rectangle with the same corners, ordered so that Left ≤ Right and Top ≤ Bottom.
ui::TRect NormalizeRect(const ui::TRect& R);

// The point moved inside `area`, right and bottom edges included (a drag may end on them).
ui::TPoint ClampToRect(const ui::TPoint& point, const ui::TRect& area);
