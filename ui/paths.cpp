// Path helpers that do not depend on the platform.
#include <algorithm>

#include "ui/exception.h"
#include "ui/files.h"

namespace ui {

namespace {

// Characters the system never allows in a path (wildcards included, since these paths
// name one file).
bool HasInvalidPathChars(const std::wstring& path) {
    return std::any_of(path.begin(), path.end(), [](wchar_t c) {
        return c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'*' || c == L'?';
    });
}

}  // namespace

std::wstring PathCombine(const std::wstring& folder, const std::wstring& name) {
    for (const std::wstring* part : {&folder, &name})
        if (HasInvalidPathChars(*part))
            throw Exception(L"Caractères non valides dans le chemin \"" + *part + L"\"");
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    const wchar_t last = folder.back();
    if (last == L'\\' || last == L'/' || last == L':') return folder + name;
    return folder + L'\\' + name;
}

std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension) {
    const auto name = path.find_last_of(L"\\/:");
    const auto dot = path.find_last_of(L'.');
    const bool hasExtension = dot != std::wstring::npos && (name == std::wstring::npos || dot > name);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

std::wstring CannotCreateFileMessage(const std::wstring& path, const std::wstring& reason) {
    return L"Impossible de créer le fichier \"" + path + L"\". " + reason;
}

std::wstring CannotWriteFileMessage(const std::wstring& path, const std::wstring& reason) {
    return L"Impossible d\u2019écrire le fichier \"" + path + L"\". " + reason;
}

}  // namespace ui
