#include "ui/desktop_capture/screencast_share.h"

#include <algorithm>

namespace ui {

namespace {

const wchar_t* const NoMonitor = L"Le bureau n\u2019a partagé aucun écran";
const wchar_t* const SeveralMonitors =
    L"Le bureau a partagé plusieurs écrans : sélectionnez la zone de nouveau et choisissez son écran seul";
const wchar_t* const OtherMonitor =
    L"Le bureau partage un autre écran que celui de la zone : sélectionnez la zone de nouveau et choisissez son écran";

bool HasSize(const LaidOutMonitor& monitor, TSize size) {
    return (size.Width == monitor.layout.Width() && size.Height == monitor.layout.Height()) || size == monitor.pixels;
}

}  // namespace

ShareJudgement JudgeScreencastShare(bool tokenGiven, const std::vector<SharedStream>& streams,
                                    const LaidOutMonitor& zone, const std::vector<LaidOutMonitor>& others) {
    // What a kept token brought and is not surely the zone's monitor is not the user's
    // pick: the user picks, in the desktop's dialog, without the token.
    const auto notTheZones = [tokenGiven](const wchar_t* reason) {
        return tokenGiven ? ShareJudgement{ShareVerdict::AskAgain, {}} : ShareJudgement{ShareVerdict::Refuse, reason};
    };
    if (streams.empty()) return notTheZones(NoMonitor);
    if (streams.size() > 1) return notTheZones(SeveralMonitors);
    const SharedStream& stream = streams.front();
    if (stream.position) {
        if (*stream.position != TPoint{zone.layout.Left, zone.layout.Top}) return notTheZones(OtherMonitor);
        return {ShareVerdict::ReadAndKeepToken, {}};
    }
    if (stream.size && !HasSize(zone, *stream.size)) return notTheZones(OtherMonitor);
    // Without its place, a stream is told apart only from monitors of other sizes.
    const bool lookAlike = std::any_of(others.begin(), others.end(), [&stream](const LaidOutMonitor& other) {
        return !stream.size || HasSize(other, *stream.size);
    });
    if (!lookAlike) return {ShareVerdict::ReadAndKeepToken, {}};
    if (tokenGiven) return {ShareVerdict::AskAgain, {}};
    return {ShareVerdict::Read, {}};
}

bool IsRestoreTokenText(std::string_view text) {
    return !text.empty() && text.size() <= RestoreTokenMaxBytes &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c <= '~'; });
}

}  // namespace ui
