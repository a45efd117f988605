#pragma once
// The name of the PDF that gathers the snapshots of a folder.

#include <cstdint>
#include <string>

namespace pdf {

// "Captures1-42.pdf" for the snapshots numbered 1 to 42; where that name is taken,
// copy 2, 3 … is "Captures1-42 (2).pdf", "Captures1-42 (3).pdf" …
std::wstring CapturesPdfName(std::int32_t first, std::int32_t last, std::int64_t copy);

}  // namespace pdf
