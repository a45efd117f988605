/*
 * Makes test bitmaps in 16-, 24- and 32-bit layouts and in 1-, 4- and 8-bit indexed layouts, and
 * predicts what a decoder must find in each. MakeBitmap draws a seeded picture and stores it
 * top-down or bottom-up, with garbage in the padding and spare bits. It records each pixel's
 * expected RGB and each row as the Sub filter turns it. DecodeWithLibpng reads a finished file
 * back to RGB, and Deflate and Concatenated build zlib streams to compare against.
 */
#include "png_test_support.h"

#include <png.h>
#include <zlib.h>

#include <random>

namespace pngtest {

namespace {

// A picture with no symmetry: gradients plus a pseudo-random texture.
Rgb Picture(std::uint32_t x, std::uint32_t y, std::mt19937& random) {
    // Takes one draw per pixel, in row order. Bgrx32 draws again for its unused byte, so the same
    // seed gives a different picture there than in Bgr24.
    const std::uint32_t noise = random();
    return Rgb{static_cast<std::uint8_t>(x * 7 + y * 3 + (noise & 0x0F)), static_cast<std::uint8_t>(y * 11 + (x >> 1)),
               static_cast<std::uint8_t>((x * y) ^ (noise >> 8))};
}

// Prefixes filter type 1, then subtracts from each byte, modulo 256, the byte bytesBack earlier;
// the first bytesBack bytes stay as they are. With 3 back, {10,20,30,15} gives {1,10,20,30,5}.
std::vector<std::uint8_t> SubFilter(const std::vector<std::uint8_t>& samples, std::size_t bytesBack) {
    std::vector<std::uint8_t> row{1};
    for (std::size_t i = 0; i < samples.size(); ++i)
        row.push_back(static_cast<std::uint8_t>(samples[i] - (i >= bytesBack ? samples[i - bytesBack] : 0)));
    return row;
}

}  // namespace

TestBitmap MakeBitmap(Layout layout, std::uint32_t width, std::uint32_t height, bool bottomUp, std::uint32_t seed) {
    TestBitmap t;
    std::mt19937 random(seed);
    unsigned bpp = 0;
    switch (layout) {
        case Layout::Mask555:
        case Layout::Mask565: bpp = 16; break;
        case Layout::Bgr24: bpp = 24; break;
        case Layout::Bgrx32: bpp = 32; break;
        case Layout::Indexed1: bpp = 1; break;
        case Layout::Indexed4: bpp = 4; break;
        case Layout::Indexed8: bpp = 8; break;
    }
    const bool indexed = bpp <= 8;
    if (indexed) {
        for (unsigned i = 0; i < (1u << bpp); ++i)
            t.palette.push_back(png::PaletteEntry{static_cast<std::uint8_t>(i * 91 + 1),
                                                  static_cast<std::uint8_t>(255 - i * 13),
                                                  static_cast<std::uint8_t>(i * 37 + 5)});
    }
    // Rows padded to 4 bytes, as the system's bitmaps are.
    const std::size_t stride = ((std::size_t{width} * bpp + 31) / 32) * 4;
    // The stride rounds each row up to whole 32-bit words: 5 pixels at 24 bits make 120 bits, so
    // 16 bytes with one byte of padding.
    t.storage.assign(stride * height, 0xA5);  // garbage in the padding
    for (std::uint32_t y = 0; y < height; ++y) {
        // A bottom-up bitmap keeps the top picture row last in storage. TopRow and a negative
        // Stride, set below, let the writer walk it top-down.
        std::uint8_t* row = t.storage.data() + (bottomUp ? height - 1 - y : y) * stride;
        std::vector<std::uint8_t> samples;
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgb c = Picture(x, y, random);
            if (indexed) {
                const unsigned index = (c.r ^ c.g ^ c.b) & ((1u << bpp) - 1);
                const std::size_t bit = std::size_t{x} * bpp;
                std::uint8_t& byte = row[bit / 8];
                // Each byte starts as 0xFF >> bpp, and pixels overwrite it from the high bits
                // down, so any bits after a row's last pixel stay set.
                if (x * bpp % 8 == 0) byte = 0xFF >> bpp;  // garbage after the last pixel of a byte
                // Pixels pack from the most significant bit: at 4 bits, x = 3 starts at bit 12,
                // which is byte 1 with shift 0, its low nibble.
                const unsigned shift = 8 - bpp - bit % 8;
                byte = static_cast<std::uint8_t>((byte & ~(((1u << bpp) - 1) << shift)) | index << shift);
                const png::PaletteEntry& e = t.palette[index];
                t.expected.push_back(Rgb{e.Red, e.Green, e.Blue});
            } else if (bpp == 16) {
                const bool six = layout == Layout::Mask565;
                const unsigned r = c.r >> 3, g = six ? c.g >> 2 : c.g >> 3, b = c.b >> 3;
                // The 555 form sets its unused top bit, which a decoder must ignore. Both forms
                // are stored low byte first.
                const unsigned pixel = six ? (r << 11 | g << 5 | b) : (0x8000 | r << 10 | g << 5 | b);  // top bit unused
                row[2 * x] = static_cast<std::uint8_t>(pixel);
                row[2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
                // 5 → 8 bits: v << 3 | v >> 2; 6 → 8 bits: v << 2 | v >> 4.
                t.expected.push_back(Rgb{static_cast<std::uint8_t>(r << 3 | r >> 2),
                                         static_cast<std::uint8_t>(six ? (g << 2 | g >> 4) : (g << 3 | g >> 2)),
                                         static_cast<std::uint8_t>(b << 3 | b >> 2)});
            } else {
                const std::size_t at = std::size_t{x} * (bpp / 8);
                row[at] = c.b;
                row[at + 1] = c.g;
                row[at + 2] = c.r;
                if (bpp == 32) row[at + 3] = static_cast<std::uint8_t>(random());  // unused byte
                t.expected.push_back(c);
            }
            if (!indexed) {
                // Direct-colour rows are predicted as 8-bit RGB from the expected colours, so
                // 16-bit pixels appear already widened.
                const Rgb& e = t.expected.back();
                samples.insert(samples.end(), {e.r, e.g, e.b});
            }
        }
        if (indexed) {
            // Indexed rows keep their packed bytes, with the bits after the last pixel cleared: 5
            // pixels at 1 bit use 5 bits, so the last byte is masked with 0xF8.
            const std::size_t bytes = (std::size_t{width} * bpp + 7) / 8;
            samples.assign(row, row + bytes);
            const unsigned used = width * bpp % 8;
            if (used) samples.back() &= static_cast<std::uint8_t>(0xFF << (8 - used));
        }
        t.filteredRows.push_back(SubFilter(samples, indexed ? 1 : 3));
    }
    t.image.Width = width;
    t.image.Height = height;
    t.image.BitsPerPixel = bpp;
    t.image.Stride = bottomUp ? -static_cast<std::ptrdiff_t>(stride) : static_cast<std::ptrdiff_t>(stride);
    t.image.TopRow = t.storage.data() + (bottomUp ? (height - 1) * stride : 0);
    if (layout == Layout::Mask565) t.image.Masks = png::Masks565;
    t.image.Palette = t.palette;
    return t;
}

Decoded DecodeWithLibpng(const std::vector<std::uint8_t>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error(std::string("libpng: ") + image.message);
    // Asking for RGB after the header is read makes libpng convert whatever the file holds to
    // three 8-bit samples per pixel.
    image.format = PNG_FORMAT_RGB;
    Decoded decoded{image.width, image.height, std::vector<Rgb>(std::size_t{image.width} * image.height)};
    // A null background and colormap and a row stride of 0 let libpng lay the rows out packed,
    // width times three bytes each.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(std::string("libpng: ") + image.message);
    }
    return decoded;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 7, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
    // deflateBound sizes the output for the whole input, so a single Z_FINISH call is expected to
    // reach Z_STREAM_END.
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("zlib did not finish");
    return out;
}

std::vector<std::uint8_t> Concatenated(const std::vector<std::vector<std::uint8_t>>& rows) {
    std::vector<std::uint8_t> all;
    for (const auto& row : rows) all.insert(all.end(), row.begin(), row.end());
    return all;
}

}  // namespace pngtest
