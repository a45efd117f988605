#include "snapshot/png_row_filters.h"

#include <bit>

#include "snapshot/png_writer.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <immintrin.h>
#define PNG_WRITER_SSSE3 __attribute__((target("ssse3")))
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
#include <intrin.h>
#include <immintrin.h>
#define PNG_WRITER_SSSE3
#endif

namespace png {

std::uint8_t ExpandTo8Bits(std::uint32_t value, unsigned bits) {
    if (bits == 0) return 0;
    if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
    std::uint32_t result = 0;
    for (int shift = 8 - static_cast<int>(bits); shift > -static_cast<int>(bits); shift -= static_cast<int>(bits))
        result |= shift >= 0 ? value << shift : value >> -shift;
    return static_cast<std::uint8_t>(result);
}

namespace rows {

Channel::Channel(std::uint32_t mask) : mask(mask), shift(mask ? std::countr_zero(mask) : 0), bits(std::popcount(mask)) {
    if (bits <= 8)
        for (std::uint32_t v = 0; v < (1u << bits); ++v) widened[v] = ExpandTo8Bits(v, static_cast<unsigned>(bits));
}

namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

// Every converter: read each pixel's colours, write each minus its left neighbour's.
template <unsigned BytesPerPixel, class ReadPixel>
void FilterRowWith(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width, ReadPixel read) {
    Rgb left{0, 0, 0};
    for (std::uint32_t x = 0; x < width; ++x, source += BytesPerPixel, out += 3) {
        const Rgb pixel = read(source);
        out[0] = static_cast<std::uint8_t>(pixel.red - left.red);
        out[1] = static_cast<std::uint8_t>(pixel.green - left.green);
        out[2] = static_cast<std::uint8_t>(pixel.blue - left.blue);
        left = pixel;
    }
}

Rgb ReadBgr(const std::uint8_t* p) { return {p[2], p[1], p[0]}; }

template <unsigned BytesPerPixel>
void FilterRowMasked(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width, const MaskedChannels& c) {
    FilterRowWith<BytesPerPixel>(source, out, width, [&c](const std::uint8_t* p) {
        std::uint32_t pixel = 0;
        for (unsigned i = 0; i < BytesPerPixel; ++i) pixel |= std::uint32_t{p[i]} << (8 * i);
        return Rgb{c.red(pixel), c.green(pixel), c.blue(pixel)};
    });
}

}  // namespace

void FilterRowBgrx(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width) {
    FilterRowWith<4>(source, out, width, ReadBgr);
}

#ifdef PNG_WRITER_SSSE3
// The same, four pixels at a time: the differences are taken in the bitmap's byte
// order against the bitmap shifted by one pixel, then shuffled into red, green, blue.
// Each step stores 16 bytes of which 12 are kept, so `out` needs 4 bytes of slack.
PNG_WRITER_SSSE3 void FilterRowBgrxSsse3(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width) {
    if (width < 5) return FilterRowBgrx(source, out, width);
    out[0] = source[2];
    out[1] = source[1];
    out[2] = source[0];
    const __m128i toRgb = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    std::uint32_t x = 1;
    for (; x + 4 <= width; x += 4) {
        const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * x));
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * x - 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(_mm_sub_epi8(current, left), toRgb));
    }
    for (; x < width; ++x)
        for (std::uint32_t c = 0; c < 3; ++c)
            out[3 * x + c] = static_cast<std::uint8_t>(source[4 * x + 2 - c] - source[4 * x - 2 - c]);
}

bool HasSsse3() {
#if defined(_MSC_VER)
    int info[4];
    __cpuid(info, 1);
    return (info[2] & (1 << 9)) != 0;
#else
    return __builtin_cpu_supports("ssse3");
#endif
}
#else
void FilterRowBgrxSsse3(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width) {
    FilterRowBgrx(source, out, width);
}

bool HasSsse3() { return false; }
#endif

BgrxFilter ChooseBgrxFilter() { return HasSsse3() ? FilterRowBgrxSsse3 : FilterRowBgrx; }

void FilterRowBgr(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width) {
    FilterRowWith<3>(source, out, width, ReadBgr);
}

void FilterRowMasked16(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width, const MaskedChannels& c) {
    FilterRowMasked<2>(source, out, width, c);
}

void FilterRowMasked32(const std::uint8_t* source, std::uint8_t* out, std::uint32_t width, const MaskedChannels& c) {
    FilterRowMasked<4>(source, out, width, c);
}

void FilterRowIndexed(const std::uint8_t* source, std::uint8_t* out, std::size_t bytes, std::uint8_t lastByteMask) {
    std::uint8_t left = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint8_t value = i + 1 == bytes ? static_cast<std::uint8_t>(source[i] & lastByteMask) : source[i];
        out[i] = static_cast<std::uint8_t>(value - left);
        left = value;
    }
}

}  // namespace rows
}  // namespace png
