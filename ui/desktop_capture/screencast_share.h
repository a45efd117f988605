#pragma once
// What the program accepts of a monitor that a desktop shares through the ScreenCast
// desktop portal, and which restore token it keeps for the next run: a token makes the
// desktop share the same monitor again without asking, so it is kept only for a
// monitor known to be the zone's, and a kept token that brings any other is forgotten.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

namespace ui {

// A stream the desktop shares, as its answer describes it: the monitor's place and
// size in the desktop's layout, each where the desktop gives it (older KDE Plasma
// gives no place).
struct SharedStream {
    std::optional<TPoint> position;
    std::optional<TSize> size;
};

// A monitor of the desktop: its place and size in the desktop's layout, and its size
// in pixels. A desktop tells a stream's size in either.
struct LaidOutMonitor {
    TRect layout;
    TSize pixels;
};

enum class ShareVerdict {
    ReadAndKeepToken,  // the zone's monitor, surely: read it, keep the desktop's new token
    Read,              // the zone's monitor as far as can be told: read it, keep no token
    AskAgain,          // the kept token brought another monitor (or one that cannot be told
                       // apart): forget it, and ask the user without one
    Refuse,            // another monitor, picked by the user: refuse it, keep nothing
};

struct ShareJudgement {
    ShareVerdict verdict = ShareVerdict::Refuse;
    std::wstring refusal;  // why, when refused
};

// Judges the desktop's answer `streams` to a share of `zone`'s monitor, asked with a
// kept token or without (`tokenGiven`), on a desktop whose other monitors are
// `others`. One stream is asked for, and one must come. Where the desktop gives the
// stream's place, it must be the zone's monitor's; where it does not, its size must be
// the zone's monitor's (in the layout or in pixels), and the monitor is known only
// while no other monitor of the desktop has that size.
ShareJudgement JudgeScreencastShare(bool tokenGiven, const std::vector<SharedStream>& streams,
                                    const LaidOutMonitor& zone, const std::vector<LaidOutMonitor>& others);

// The most a kept restore token's file holds: a desktop portal's tokens are UUIDs.
inline constexpr std::size_t RestoreTokenMaxBytes = 4096;

// Whether `text` is a restore token as the program keeps one: printable ASCII without
// spaces, at most RestoreTokenMaxBytes; empty (no token) is not one.
bool IsRestoreTokenText(std::string_view text);

}  // namespace ui
