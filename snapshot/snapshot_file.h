#pragma once
// One snapshot: the zone's pixels from the screen into a numbered PNG file.

#include <functional>

#include "snapshot/capture_state.h"

// Copies CaptureRect from the screen and writes it into CaptureFolder as the file
// numbered CaptureCount. When another file takes that name meanwhile, it is not
// replaced: the next free number is used, CaptureCount follows it and
// `numberChanged` is called.
void WriteSnapshot(CaptureState& State, const std::function<void()>& numberChanged);
