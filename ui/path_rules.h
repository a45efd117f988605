#pragma once
// How a system writes paths: its separator, and the characters it never allows. The
// path helpers follow the rules of the system the program runs on; both sets are
// here so that each can be checked on any machine.

#include <string>
#include <string_view>

namespace ui {

struct PathRules {
    wchar_t Separator;
    // Characters that end a folder's part of a path: the separators, and on Windows
    // the colon of a drive ("C:").
    std::wstring_view FolderEnds;
    // Characters never allowed in a path, besides the control characters where
    // those are refused too.
    std::wstring_view Forbidden;
    bool ForbidsControlCharacters;
};

// Wildcards count as forbidden: these paths name one file.
inline constexpr PathRules WindowsPathRules{L'\\', L"\\/:", L"<>\"|*?", true};
inline constexpr PathRules PosixPathRules{L'/', L"/", L"", false};

std::wstring PathCombine(const PathRules& rules, const std::wstring& folder, const std::wstring& name);
std::wstring ChangeExtension(const PathRules& rules, const std::wstring& path, const std::wstring& extension);
// "C:\dir\Orbalise.exe" → "Orbalise".
std::wstring FileNameWithoutExtension(const PathRules& rules, const std::wstring& path);
// The name of what the path leads to, a separator at its end or not: "C:\dir\Cours\"
// → "Cours"; a root, which has no name, is itself: "C:\" → "C:", "/" → "/".
std::wstring LastName(const PathRules& rules, const std::wstring& path);

}  // namespace ui
