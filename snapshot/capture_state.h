#pragma once
// What the three commands of the main window share, for the life of the program.

#include <cstdint>
#include <string>

#include "ui/geometry.h"

struct CaptureState {
    // The folder snapshots are written into; empty until a folder has been chosen.
    std::wstring CaptureFolder;
    // The folder last handed to and returned by the folder chooser.
    std::wstring Dir;
    // The zone to capture, normalised.
    ui::TRect CaptureRect;
    // The number of the last snapshot taken into the current folder.
    std::int32_t CaptureCount = 0;
};
