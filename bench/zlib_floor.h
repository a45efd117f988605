#pragma once
// The floor of every PNG writer with our settings: zlib alone, on rows already
// converted and filtered.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// 32-bit rows (blue, green, red, unused) as the PNG holds them before compression:
// each row's filter byte, then its red, green, blue filtered with "Sub".
std::vector<std::uint8_t> SubFilteredRows(const std::uint8_t* topRow, std::ptrdiff_t stride, std::uint32_t width,
                                          std::uint32_t height);

// Deflates `rows` with the writer's settings through a 65,535-byte buffer; returns the
// compressed size.
std::size_t DeflateLikeTheWriter(const std::vector<std::uint8_t>& rows);

}  // namespace bench
