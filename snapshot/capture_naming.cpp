#include "snapshot/capture_naming.h"

#include <limits>

#include "ui/exception.h"
#include "ui/files.h"

std::wstring CaptureFileName(std::int32_t number) { return L"Capture" + std::to_wstring(number) + L".png"; }

std::optional<std::int32_t> CaptureNumberOf(std::wstring_view name) {
    constexpr std::wstring_view Prefix = L"Capture", Suffix = L".png";
    if (!name.starts_with(Prefix) || !name.ends_with(Suffix) || name.size() <= Prefix.size() + Suffix.size())
        return std::nullopt;
    const std::wstring_view digits = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    if (digits.front() == L'0') return std::nullopt;  // never written with a leading zero
    std::int64_t number = 0;
    for (const wchar_t digit : digits) {
        if (digit < L'0' || digit > L'9') return std::nullopt;
        number = number * 10 + (digit - L'0');
        if (number > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

std::int32_t NextFreeCaptureNumber(const std::wstring& folder, std::int64_t first) {
    for (std::int64_t number = first; number <= std::numeric_limits<std::int32_t>::max(); ++number) {
        const auto candidate = static_cast<std::int32_t>(number);
        if (!ui::FileExists(ui::PathCombine(folder, CaptureFileName(candidate)))) return candidate;
    }
    throw ui::Exception(L"Plus aucun numéro de cliché n\u2019est libre dans le dossier \"" + folder + L"\"");
}
