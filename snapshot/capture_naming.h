#pragma once
// The names of the snapshot files: Capture1.png, Capture2.png, …

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "Capture%d.png" with the number in decimal, without leading zeros.
std::wstring CaptureFileName(std::int32_t number);

// The number in a name that CaptureFileName gives; none for any other name, even
// one that names the same file on a system that ignores case.
std::optional<std::int32_t> CaptureNumberOf(std::wstring_view name);

// The first number from `first` on whose file does not exist in `folder`; throws when
// no number is left.
std::int32_t NextFreeCaptureNumber(const std::wstring& folder, std::int64_t first);
