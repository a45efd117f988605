#include "ui/desktop_capture/desktop_screenshot.h"

#include <algorithm>

namespace ui {

namespace {

bool SameLetters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::wstring SizeText(TSize size) { return std::to_wstring(size.Width) + L" \u00D7 " + std::to_wstring(size.Height); }

}  // namespace

std::optional<std::string> LocalFilePath(std::string_view uri) {
    constexpr std::string_view Scheme = "file://";
    if (uri.size() < Scheme.size() || !SameLetters(uri.substr(0, Scheme.size()), Scheme)) return std::nullopt;
    uri.remove_prefix(Scheme.size());
    const std::size_t pathStart = uri.find('/');
    if (pathStart == std::string_view::npos) return std::nullopt;
    const std::string_view host = uri.substr(0, pathStart);
    if (!host.empty() && !SameLetters(host, "localhost")) return std::nullopt;
    const std::string_view escaped = uri.substr(pathStart);
    if (escaped.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    std::string path;
    path.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            path += escaped[i];
            continue;
        }
        const int high = i + 2 < escaped.size() ? HexValue(escaped[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(escaped[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        const char byte = char(high * 16 + low);
        if (byte == '/' || byte == '\0') return std::nullopt;
        path += byte;
        i += 2;
    }
    return path;
}

std::wstring ScreenshotSizeRefusal(TSize picture, TSize monitor) {
    if (picture == monitor) return {};
    return L"La capture d\u2019écran du bureau mesure " + SizeText(picture) + L" pixels et l\u2019écran de la zone " +
           SizeText(monitor) + L" : elle ne montre pas cet écran seul (le bureau a plusieurs écrans, ou l\u2019écran "
           L"a changé de taille depuis le choix de la zone)";
}

bool MayRemoveDesktopFile(const DesktopFileStatus& file, FileTime requested, const ScreenshotFolders& folders) {
    if (!file.regular || file.born.value_or(file.changed) < requested) return false;
    const auto among = [](const std::vector<FileIdentity>& list, const FileIdentity& folder) {
        return std::find(list.begin(), list.end(), folder) != list.end();
    };
    return among(folders.pictures, file.folder) || among(folders.pictures, file.folderParent) ||
           among(folders.temporary, file.folder);
}

}  // namespace ui
