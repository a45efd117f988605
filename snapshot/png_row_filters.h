#pragma once
// Each row of the image becomes PNG samples already filtered with "Sub" (every byte
// minus the byte one pixel to its left) in one pass over the bitmap's row.

#include <array>
#include <cstddef>
#include <cstdint>

namespace png::rows {

// Where one colour sits in a 16- or 32-bit pixel, and a table widening it to 8 bits.
struct Channel {
    explicit Channel(std::uint32_t mask);
    std::uint8_t operator()(std::uint32_t pixel) const {
        const std::uint32_t value = (pixel & mask) >> shift;
        return bits <= 8 ? widened[value] : static_cast<std::uint8_t>(value >> (bits - 8));
    }
    std::uint32_t mask;
    int shift;
    int bits;
    std::array<std::uint8_t, 256> widened{};
};

struct MaskedChannels {
    Channel red, green, blue;
};

// Bytes of slack that `out` needs after the row for the fastest filters.
constexpr std::size_t RowSlack = 16;

// 32-bit pixels in the usual order: blue, green, red, unused.
void FilterRowBgrx(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width);
// The same, several pixels at a time; only on processors with SSSE3 (HasSsse3()).
void FilterRowBgrxSsse3(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width);
bool HasSsse3();
using BgrxFilter = void (*)(const std::uint8_t*, std::uint8_t*, std::uint32_t);
BgrxFilter ChooseBgrxFilter();

// 24-bit pixels: blue, green, red.
void FilterRowBgr(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width);
// 16- and 32-bit pixels with their colours where `channels` says.
void FilterRowMasked16(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width, const MaskedChannels& channels);
void FilterRowMasked32(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width, const MaskedChannels& channels);
// Indexed rows, packed as PNG packs them; the unused low bits of the last byte are
// cleared (lastByteMask) so that the file does not depend on what the bitmap left there.
void FilterRowIndexed(const std::uint8_t* source, std::uint8_t* out, std::size_t bytes, std::uint8_t lastByteMask);

}  // namespace png::rows
