#pragma once
// What the three commands of the main window share, for the life of the program.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/geometry.h"
#include "ui/screen.h"

struct CaptureState {
    // The folder snapshots are written into; empty until a folder has been chosen.
    std::wstring CaptureFolder;
    // The folder last handed to and returned by the folder chooser.
    std::wstring Dir;
    // The zone to capture, normalised.
    ui::TRect CaptureRect;
    // The screen the zone was dragged on, opened with the zone and held as long as it
    // is set: on Wayland one monitor, whose capture (granted once, a stream kept open)
    // lasts that long, and as long as automatic snapshots watch it. None: the whole
    // screen.
    std::shared_ptr<const ui::ScreenDC> CaptureScreen;
    // The number of the last snapshot taken into the current folder.
    std::int32_t CaptureCount = 0;
};
