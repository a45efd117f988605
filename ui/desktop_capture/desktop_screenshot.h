#pragma once
// What the program accepts of a screenshot that a desktop wrote to a file of its own
// (the Screenshot desktop portal on Wayland): where the file is, and whether its
// picture is the zone's monitor.

#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

// The path of the local file that a file:// uri names (no host, or "localhost"),
// percent-escapes decoded; none for any other uri, and for one whose path could be
// read two ways (an escaped '/' or NUL, a bad escape, a query or a fragment).
std::optional<std::string> LocalFilePath(std::string_view uri);

// Why a screenshot of `picture` pixels cannot be cut into the zone of a monitor of
// `monitor` pixels; empty when they match, which is the one case read.
std::wstring ScreenshotSizeRefusal(TSize picture, TSize monitor);

}  // namespace ui
