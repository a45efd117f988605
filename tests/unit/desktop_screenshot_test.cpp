// What the program accepts of the file a desktop wrote a screenshot to: the local
// path its uri names, which the program removes after reading it, so that no uri may
// name another file than the desktop's; only a picture of the zone's monitor; and
// which file it removes: one the desktop made for the request, where desktops write
// their screenshots, never one of the user's that the answer names.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ui/desktop_capture/desktop_screenshot.h"

namespace {

struct UriCase {
    const char* uri;
    std::optional<std::string> path;
};

void PrintTo(const UriCase& c, std::ostream* out) { *out << '"' << c.uri << '"'; }

class ScreenshotUri : public testing::TestWithParam<UriCase> {};

TEST_P(ScreenshotUri, NamesOneLocalFileOrNone) { EXPECT_EQ(ui::LocalFilePath(GetParam().uri), GetParam().path); }

INSTANTIATE_TEST_SUITE_P(
    Uris, ScreenshotUri,
    testing::Values(
        // GNOME's name for a screenshot, spaces escaped, and a name in UTF-8.
        UriCase{"file:///home/anne/Images/Screenshot%20from%202024-05-01%2010-00-00.png",
                "/home/anne/Images/Screenshot from 2024-05-01 10-00-00.png"},
        // KDE's, its path not escaped.
        UriCase{"file:///home/anne/My Pictures/Screenshot_20240501_100000.png",
                "/home/anne/My Pictures/Screenshot_20240501_100000.png"},
        UriCase{"file:///tmp/capture%C3%A9%2525.png", "/tmp/capture\xC3\xA9%25.png"},
        UriCase{"file:///tmp/%e2%80%99.png", "/tmp/\xE2\x80\x99.png"},  // lower-case escapes
        UriCase{"FILE://localhost/tmp/a.png", "/tmp/a.png"},            // the scheme and host in any case
        UriCase{"file://LocalHost/tmp/a.png", "/tmp/a.png"},
        UriCase{"file:///", "/"},
        // Another computer's file, or none at all.
        UriCase{"file://server/share/a.png", std::nullopt},
        UriCase{"smb://server/share/a.png", std::nullopt},
        UriCase{"https://example.org/a.png", std::nullopt},
        UriCase{"/tmp/a.png", std::nullopt},
        UriCase{"file:/tmp/a.png", std::nullopt},
        UriCase{"file://", std::nullopt},
        UriCase{"", std::nullopt},
        // Paths that could be read as another file than the one written.
        UriCase{"file:///tmp/a%2Fb.png", std::nullopt},  // an escaped slash
        UriCase{"file:///tmp/a%2fb.png", std::nullopt},
        UriCase{"file:///tmp/a%00.png", std::nullopt},   // an escaped NUL ends the name early
        UriCase{"file:///tmp/a%zz.png", std::nullopt},   // bad escapes
        UriCase{"file:///tmp/a%2", std::nullopt},
        UriCase{"file:///tmp/a%", std::nullopt},
        UriCase{"file:///tmp/a.png?x=1", std::nullopt},  // a query or a fragment
        UriCase{"file:///tmp/a.png#top", std::nullopt}));

struct SizeCase {
    ui::TSize picture, monitor;
    bool read;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.picture.Width << "x" << c.picture.Height << " on " << c.monitor.Width << "x" << c.monitor.Height;
}

class ScreenshotSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ScreenshotSize, OnlyTheMonitorsOwnSizeIsRead) {
    const SizeCase& c = GetParam();
    const std::wstring refusal = ui::ScreenshotSizeRefusal(c.picture, c.monitor);
    EXPECT_EQ(refusal.empty(), c.read);
    if (c.read) return;
    // Both sizes said, so that the user sees what the desktop gave.
    const auto text = [](ui::TSize s) { return std::to_wstring(s.Width) + L" \u00D7 " + std::to_wstring(s.Height); };
    EXPECT_NE(refusal.find(text(c.picture)), std::wstring::npos) << refusal;
    EXPECT_NE(refusal.find(text(c.monitor)), std::wstring::npos) << refusal;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotSize,
                         testing::Values(SizeCase{{1920, 1080}, {1920, 1080}, true},
                                         SizeCase{{3840, 1080}, {1920, 1080}, false},  // two monitors side by side
                                         SizeCase{{1920, 2160}, {1920, 1080}, false},  // one above the other
                                         SizeCase{{1080, 1920}, {1920, 1080}, false},  // turned since the zone
                                         SizeCase{{1536, 864}, {1920, 1080}, false}));  // logical pixels at 1.25

using ui::DesktopFileStatus;
using ui::FileIdentity;
using ui::FileTime;

const FileIdentity Pictures{2049, 100};      // ~/Images, the user's pictures
const FileIdentity Screenshots{2049, 101};   // ~/Images/Captures d’écran
const FileIdentity Home{2049, 2};            // ~, the pictures' own folder
const FileIdentity Documents{2049, 102};     // ~/Documents
const FileIdentity Temporary{64, 1};         // /tmp, on another device
const FileIdentity InTemporary{64, 7};       // /tmp/a-folder
const FileIdentity Root{2049, 1};
const FileIdentity OtherDevice{2050, 100};   // another device's inode of the pictures' number
const ui::ScreenshotFolders Folders{{Pictures}, {Temporary}};

const FileTime Requested{1714557600, 500000000};
const FileTime Before{1714557600, 499999999};  // a nanosecond before the request
const FileTime After{1714557601, 0};
const FileTime LongBefore{1700000000, 0};

struct RemovalCase {
    const char* name;
    DesktopFileStatus file;
    bool removed;
};

void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

class DesktopFileRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(DesktopFileRemoval, OnlyAFileMadeForTheRequestWhereDesktopsWriteThem) {
    EXPECT_EQ(ui::MayRemoveDesktopFile(GetParam().file, Requested, Folders), GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DesktopFileRemoval,
    testing::Values(
        // Made for the request, by its birth or, where the file system does not tell
        // it, by its status' last change.
        RemovalCase{"new in the pictures", {true, After, After, Pictures, Home}, true},
        RemovalCase{"new at the request's very time", {true, Requested, Requested, Pictures, Home}, true},
        RemovalCase{"new, no birth told", {true, After, std::nullopt, Pictures, Home}, true},
        RemovalCase{"new in a folder of the pictures", {true, After, After, Screenshots, Pictures}, true},
        RemovalCase{"new in the temporary folder", {true, After, After, Temporary, Root}, true},
        // An existing picture of the user's that the desktop's answer names.
        RemovalCase{"an existing picture", {true, LongBefore, LongBefore, Pictures, Home}, false},
        RemovalCase{"made a nanosecond before", {true, Before, Before, Pictures, Home}, false},
        RemovalCase{"existing, no birth told", {true, LongBefore, std::nullopt, Pictures, Home}, false},
        // Its status changed since (renamed, its mode or its links changed, written
        // over): still the user's file.
        RemovalCase{"existing, changed since", {true, After, LongBefore, Pictures, Home}, false},
        // New, but not where desktops write screenshots.
        RemovalCase{"new in the home folder", {true, After, After, Home, Root}, false},
        RemovalCase{"new in the documents", {true, After, After, Documents, Home}, false},
        RemovalCase{"new two folders inside the pictures", {true, After, After, {2049, 103}, Screenshots}, false},
        RemovalCase{"new in a folder of the temporary one", {true, After, After, InTemporary, Temporary}, false},
        RemovalCase{"another device's same inode", {true, After, After, OtherDevice, Home}, false},
        // Not a file the desktop wrote a picture to.
        RemovalCase{"a named pipe", {false, After, After, Pictures, Home}, false},
        RemovalCase{"a device", {false, After, After, Temporary, Root}, false}));

}  // namespace
