#pragma once
// What the program accepts of a screenshot that a desktop wrote to a file of its own
// (the Screenshot desktop portal on Wayland): where the file is, whether its picture
// is the zone's monitor, and whether the program may remove the file after reading it.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

namespace ui {

// The path of the local file that a file:// uri names (no host, or "localhost"),
// percent-escapes decoded; none for any other uri, and for one whose path could be
// read two ways (an escaped '/' or NUL, a bad escape, a query or a fragment).
std::optional<std::string> LocalFilePath(std::string_view uri);

// Why a screenshot of `picture` pixels cannot be cut into the zone of a monitor of
// `monitor` pixels; empty when they match, which is the one case read.
std::wstring ScreenshotSizeRefusal(TSize picture, TSize monitor);

// A file or folder, as the system knows it whatever its path: its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A time of the file system's clock, since 1970.
struct FileTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

// The file that a desktop named as its screenshot, as the program opened it.
struct DesktopFileStatus {
    bool regular = false;
    FileTime changed;             // the last change of its status (st_ctime)
    std::optional<FileTime> born; // where the file system tells it (statx's btime)
    FileIdentity folder;          // the folder it is in, and that folder's own
    FileIdentity folderParent;
};

// The folders where desktops write their screenshots: the user's pictures (and the
// folders right inside them, such as a "Screenshots" one), and the temporary folder.
struct ScreenshotFolders {
    std::vector<FileIdentity> pictures;
    std::vector<FileIdentity> temporary;
};

// Whether the program may remove the desktop's file after reading it, for a request
// made at `requested` (the clock that stamps files, read before the request): only a
// regular file made since the request (by its birth where the file system tells it,
// else by its status' last change), in one of `folders`. A file that existed before the
// request is the user's, whatever the desktop's answer says.
bool MayRemoveDesktopFile(const DesktopFileStatus& file, FileTime requested, const ScreenshotFolders& folders);

}  // namespace ui
