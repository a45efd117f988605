#include "snapshot/capture_naming.h"

#include <limits>

#include "ui/exception.h"
#include "ui/files.h"

std::wstring CaptureFileName(std::int32_t number) { return L"Capture" + std::to_wstring(number) + L".png"; }

std::int32_t NextFreeCaptureNumber(const std::wstring& folder, std::int64_t first) {
    for (std::int64_t number = first; number <= std::numeric_limits<std::int32_t>::max(); ++number) {
        const auto candidate = static_cast<std::int32_t>(number);
        if (!ui::FileExists(ui::PathCombine(folder, CaptureFileName(candidate)))) return candidate;
    }
    throw ui::Exception(L"Plus aucun numéro de cliché n\u2019est libre dans le dossier \"" + folder + L"\"");
}
