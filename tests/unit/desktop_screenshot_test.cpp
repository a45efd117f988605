// What the program accepts of the file a desktop wrote a screenshot to: the local
// path its uri names, which the program removes after reading it, so that no uri may
// name another file than the desktop's; and only a picture of the zone's monitor.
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

}  // namespace
