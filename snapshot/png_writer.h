#pragma once
// Writes a bitmap in a display's own pixel format as a PNG file: IHDR, (PLTE),
// IDAT…, IEND; every row filtered with "Sub"; one zlib stream (deflate level 7,
// 15-bit window, memory level 8, default strategy) cut into IDAT chunks of exactly
// 65,535 bytes but the last. Rows are converted one at a time and streamed to zlib,
// so no second full-size copy of the image is made.
//
// The codec knows nothing of windows or of the program's messages: it takes a plain
// description of the pixels and reports its own kinds of error.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>

namespace png {

// Where the bits of each colour sit in a 16- or 32-bit pixel.
struct ChannelMasks {
    std::uint32_t Red;
    std::uint32_t Green;
    std::uint32_t Blue;
};

constexpr ChannelMasks Masks555{0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks Masks565{0xF800, 0x07E0, 0x001F};
constexpr ChannelMasks Masks888{0xFF0000, 0x00FF00, 0x0000FF};

struct PaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
};

// The pixels to encode: rows of little-endian pixels (24-bit ones as blue, green,
// red), packed from the high bits for 1, 4 and 8 bits per pixel, top row first
// whatever their order in memory.
struct Image {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    unsigned BitsPerPixel = 32;  // 1, 4, 8, 16, 24 or 32
    const std::uint8_t* TopRow = nullptr;
    // Bytes from one row to the row below it; negative for bottom-up bitmaps.
    std::ptrdiff_t Stride = 0;
    // For 16 and 32 bits per pixel; by default 5-5-5 and 8-8-8.
    std::optional<ChannelMasks> Masks;
    // For 1, 4 and 8 bits per pixel; entries past its end are written as black.
    std::span<const PaletteEntry> Palette;
};

enum class ErrorKind {
    UnsupportedFormat,  // bits per pixel other than 1, 4, 8, 16, 24 or 32
    Empty,              // no width, no height or no pixels
    TooLarge,           // beyond PNG's limits, or a row too large for this process
    OverlappingRows,    // the stride is shorter than a row
    CompressionFailed,  // zlib refused to start or to go on
};

class Error : public std::exception {
public:
    explicit Error(ErrorKind kind) : kind_(kind) {}
    ErrorKind Kind() const { return kind_; }
    const char* what() const noexcept override;

private:
    ErrorKind kind_;
};

// Receives the file's bytes in order. Write reports a failure by throwing.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
};

// Expands a channel of `bits` bits to 8 by repeating its high bits below it, so that
// 0 stays 0 and the largest value becomes 255 (5 bits: v << 3 | v >> 2).
std::uint8_t ExpandTo8Bits(std::uint32_t value, unsigned bits);

// Throws png::Error when the image cannot be encoded: for its format, size or stride
// before anything is written, but CompressionFailed once the signature and the header
// chunks, and perhaps some IDAT chunks, are in the sink. Throws std::bad_alloc when
// memory runs out, also midway, and lets the sink's errors through.
void WritePng(const Image& image, ByteSink& sink);

}  // namespace png
