// Path helpers, after the rules of a system.
#include <algorithm>

#include "ui/exception.h"
#include "ui/files.h"
#include "ui/path_rules.h"
#include "ui/platform.h"

namespace ui {

namespace {

bool HasForbiddenCharacters(const PathRules& rules, const std::wstring& path) {
    return std::any_of(path.begin(), path.end(), [&](wchar_t c) {
        return c == L'\0' || (rules.ForbidsControlCharacters && c < 32) || rules.Forbidden.find(c) != std::wstring_view::npos;
    });
}

// Where the file's name starts: after the last character that ends a folder's part.
std::size_t NameStart(const PathRules& rules, const std::wstring& path) {
    const auto end = path.find_last_of(rules.FolderEnds.data(), std::wstring::npos, rules.FolderEnds.size());
    return end == std::wstring::npos ? 0 : end + 1;
}

}  // namespace

std::wstring PathCombine(const PathRules& rules, const std::wstring& folder, const std::wstring& name) {
    for (const std::wstring* part : {&folder, &name})
        if (HasForbiddenCharacters(rules, *part))
            throw Exception(L"Caractères non valides dans le chemin \"" + *part + L"\"");
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    if (rules.FolderEnds.find(folder.back()) != std::wstring_view::npos) return folder + name;
    return folder + rules.Separator + name;
}

std::wstring ChangeExtension(const PathRules& rules, const std::wstring& path, const std::wstring& extension) {
    const std::size_t name = NameStart(rules, path);
    const auto dot = path.find_last_of(L'.');
    const bool hasExtension = dot != std::wstring::npos && dot >= name;
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

std::wstring FileNameWithoutExtension(const PathRules& rules, const std::wstring& path) {
    std::wstring name = path.substr(NameStart(rules, path));
    const auto dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot != 0) name.erase(dot);
    return name;
}

std::wstring LastName(const PathRules& rules, const std::wstring& path) {
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == rules.Separator || trimmed.back() == L'/')) trimmed.pop_back();
    const std::wstring name = trimmed.substr(NameStart(rules, trimmed));
    return name.empty() ? trimmed : name;
}

std::wstring FolderName(const std::wstring& path) { return LastName(platform::SystemPathRules(), path); }

std::wstring PathCombine(const std::wstring& folder, const std::wstring& name) {
    return PathCombine(platform::SystemPathRules(), folder, name);
}

std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension) {
    return ChangeExtension(platform::SystemPathRules(), path, extension);
}

}  // namespace ui
