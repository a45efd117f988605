/*
 * Builds a PDF's file name from a range of snapshot numbers, adding a copy number from 2 on.
 */
#include "pdf/pdf_naming.h"

namespace pdf {

std::wstring CapturesPdfName(std::int32_t first, std::int32_t last, std::int64_t copy) {
    std::wstring name = L"Captures" + std::to_wstring(first) + L"-" + std::to_wstring(last);
    if (copy > 1) name += L" (" + std::to_wstring(copy) + L")";
    return name + L".pdf";
}

}  // namespace pdf
