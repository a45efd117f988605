#pragma once
// What the three commands of the main window share, for the life of the process.

#include <cstdint>
#include <string>

#include "ui/geometry.h"

// The folder snapshots are written into; empty until a folder has been chosen.
extern std::wstring CaptureFolder;
// The folder last handed to and returned by the folder chooser.
extern std::wstring Dir;
// The zone to capture, normalised.
extern ui::TRect CaptureRect;
// The number of the last snapshot taken into the current folder.
extern std::int32_t CaptureCount;
