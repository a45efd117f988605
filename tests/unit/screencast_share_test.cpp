// Which monitor a desktop shared through the ScreenCast portal is read, and which restore
// token goes with it: a token is kept only for a monitor known to be the zone's, so that
// the desktop never restores another one without asking; a kept token that brings
// another monitor is forgotten and the user asked instead.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/desktop_capture/screencast_share.h"

namespace {

using ui::LaidOutMonitor;
using ui::SharedStream;
using ui::ShareVerdict;
using ui::TPoint;
using ui::TSize;

// The zone's monitor, right of a larger one; at 1.5, as KDE Plasma lays it out.
const LaidOutMonitor Zone{{2560, 0, 3840, 720}, {1920, 1080}};
const LaidOutMonitor Larger{{0, 0, 2560, 1440}, {2560, 1440}};
const LaidOutMonitor Twin{{3840, 0, 5120, 720}, {1920, 1080}};  // the zone's monitor's size, farther right

const std::wstring Other =
    L"Le bureau partage un autre écran que celui de la zone : sélectionnez la zone de nouveau et choisissez son écran";

struct ShareCase {
    const char* name;
    bool tokenGiven;
    std::vector<SharedStream> streams;
    std::vector<LaidOutMonitor> others;
    ShareVerdict verdict;
    std::wstring refusal;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.name; }

class ScreencastShare : public testing::TestWithParam<ShareCase> {};

TEST_P(ScreencastShare, ReadsTheZonesMonitorAndKeepsItsTokenOnly) {
    const ShareCase& c = GetParam();
    const ui::ShareJudgement judged = ui::JudgeScreencastShare(c.tokenGiven, c.streams, Zone, c.others);
    EXPECT_EQ(judged.verdict, c.verdict);
    EXPECT_EQ(judged.refusal, c.refusal);
}

const TPoint ZonePlace{2560, 0};
const TSize ZoneLayout{1280, 720};
const TSize ZonePixels{1920, 1080};

INSTANTIATE_TEST_SUITE_P(
    Answers, ScreencastShare,
    testing::Values(
        // The desktop gives the monitor's place.
        ShareCase{"the zone's monitor, picked", false, {{ZonePlace, ZoneLayout}}, {Larger},
                  ShareVerdict::ReadAndKeepToken, {}},
        ShareCase{"the zone's monitor, restored", true, {{ZonePlace, ZoneLayout}}, {Larger, Twin},
                  ShareVerdict::ReadAndKeepToken, {}},
        ShareCase{"the place alone", false, {{ZonePlace, {}}}, {Twin}, ShareVerdict::ReadAndKeepToken, {}},
        // Another monitor picked in the dialog: refused, and its token is not kept, or
        // the next share would restore it without asking.
        ShareCase{"another monitor, picked", false, {{TPoint{0, 0}, TSize{2560, 1440}}}, {Larger},
                  ShareVerdict::Refuse, Other},
        ShareCase{"a monitor of the zone's size elsewhere, picked", false, {{TPoint{3840, 0}, ZoneLayout}}, {Twin},
                  ShareVerdict::Refuse, Other},
        // Another monitor that a kept token restored (the monitors moved since):
        // forget the token and ask the user.
        ShareCase{"another monitor, restored", true, {{TPoint{0, 0}, TSize{2560, 1440}}}, {Larger},
                  ShareVerdict::AskAgain, {}},
        ShareCase{"a monitor of the zone's size elsewhere, restored", true, {{TPoint{3840, 0}, ZoneLayout}}, {Twin},
                  ShareVerdict::AskAgain, {}},
        // One monitor is asked for, one must come.
        ShareCase{"no stream", false, {}, {}, ShareVerdict::Refuse, L"Le bureau n\u2019a partagé aucun écran"},
        ShareCase{"no stream, restored", true, {}, {}, ShareVerdict::AskAgain, {}},
        ShareCase{"two streams", false, {{ZonePlace, ZoneLayout}, {TPoint{0, 0}, TSize{2560, 1440}}}, {Larger},
                  ShareVerdict::Refuse,
                  L"Le bureau a partagé plusieurs écrans : sélectionnez la zone de nouveau et choisissez son écran "
                  L"seul"},
        ShareCase{"two streams, restored", true, {{ZonePlace, ZoneLayout}, {ZonePlace, ZoneLayout}}, {},
                  ShareVerdict::AskAgain, {}},
        // No place given (older KDE Plasma): the size, in the layout or in pixels, must
        // be the zone's monitor's.
        ShareCase{"no place, the layout's size, one monitor", false, {{{}, ZoneLayout}}, {},
                  ShareVerdict::ReadAndKeepToken, {}},
        ShareCase{"no place, the size in pixels, beside another size", false, {{{}, ZonePixels}}, {Larger},
                  ShareVerdict::ReadAndKeepToken, {}},
        ShareCase{"no place, restored, beside another size", true, {{{}, ZoneLayout}}, {Larger},
                  ShareVerdict::ReadAndKeepToken, {}},
        ShareCase{"no place, another size", false, {{{}, TSize{2560, 1440}}}, {Larger}, ShareVerdict::Refuse, Other},
        ShareCase{"no place, another size, one monitor", false, {{{}, TSize{1024, 768}}}, {}, ShareVerdict::Refuse,
                  Other},
        ShareCase{"no place, another size, restored", true, {{{}, TSize{2560, 1440}}}, {Larger},
                  ShareVerdict::AskAgain, {}},
        ShareCase{"no place, the width alone", false, {{{}, TSize{1280, 1024}}}, {}, ShareVerdict::Refuse, Other},
        // ... and where another monitor has that size too, the stream cannot be told
        // apart from it: read as the user picked it, but no token is kept, and a kept
        // one is not trusted.
        ShareCase{"no place, a twin, picked", false, {{{}, ZoneLayout}}, {Larger, Twin}, ShareVerdict::Read, {}},
        ShareCase{"no place, a twin in pixels, picked", false, {{{}, ZonePixels}},
                  {LaidOutMonitor{{0, 0, 1920, 1080}, {1920, 1080}}}, ShareVerdict::Read, {}},
        ShareCase{"no place, a twin, restored", true, {{{}, ZoneLayout}}, {Twin}, ShareVerdict::AskAgain, {}},
        // Neither place nor size: only a desktop of one monitor tells.
        ShareCase{"nothing said, one monitor", false, {{}}, {}, ShareVerdict::ReadAndKeepToken, {}},
        ShareCase{"nothing said, restored, one monitor", true, {{}}, {}, ShareVerdict::ReadAndKeepToken, {}},
        ShareCase{"nothing said, two monitors", false, {{}}, {Larger}, ShareVerdict::Read, {}},
        ShareCase{"nothing said, two monitors, restored", true, {{}}, {Larger}, ShareVerdict::AskAgain, {}}));

struct TokenCase {
    std::string text;
    bool token;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << testing::PrintToString(c.text.substr(0, 40)); }

class RestoreTokenText : public testing::TestWithParam<TokenCase> {};

TEST_P(RestoreTokenText, IsPrintableAsciiOfAFewKilobytesAtMost) {
    EXPECT_EQ(ui::IsRestoreTokenText(GetParam().text), GetParam().token);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RestoreTokenText,
    testing::Values(TokenCase{"3f5e8a0c-6a4b-4c1e-9d1f-0b6f0f6a2c11", true},  // xdg-desktop-portal's, a UUID
                    TokenCase{"unknown", true}, TokenCase{"a+b/c=_.~!", true},
                    TokenCase{std::string(ui::RestoreTokenMaxBytes, 'a'), true},
                    TokenCase{std::string(ui::RestoreTokenMaxBytes + 1, 'a'), false}, TokenCase{"", false},
                    TokenCase{"3f5e8a0c\n", false},  // a line, as an editor saves it
                    TokenCase{"a b", false}, TokenCase{"a\tb", false}, TokenCase{std::string("a\0b", 3), false},
                    TokenCase{"\xC3\xA9t\xC3\xA9", false},  // UTF-8, but not a token's
                    TokenCase{"\xFF\xFE\x80", false},       // not UTF-8 at all
                    TokenCase{"a\x7F", false}));

}  // namespace
