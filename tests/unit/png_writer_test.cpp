#include "snapshot/png_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "png_file_builder.h"
#include "png_test_support.h"

namespace {

using namespace pngtest;

struct BitmapCase {
    const char* name;
    Layout layout;
    std::uint32_t width, height;
    bool bottomUp;
};

std::ostream& operator<<(std::ostream& out, const BitmapCase& c) { return out << c.name; }

class PngWriterBitmaps : public testing::TestWithParam<BitmapCase> {};

std::vector<std::uint8_t> Write(const png::Image& image) {
    pngfile::MemorySink sink;
    png::WritePng(image, sink);
    return sink.bytes;
}

TEST_P(PngWriterBitmaps, DecodesToExactlyThePixels) {
    const BitmapCase& c = GetParam();
    const TestBitmap bitmap = MakeBitmap(c.layout, c.width, c.height, c.bottomUp);
    const Decoded decoded = DecodeWithLibpng(Write(bitmap.image));
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    for (std::size_t i = 0; i < decoded.pixels.size(); ++i)
        ASSERT_EQ(decoded.pixels[i], bitmap.expected[i]) << "pixel " << i % c.width << "," << i / c.width;
}

TEST_P(PngWriterBitmaps, LaysOutExactlyTheExpectedChunks) {
    const BitmapCase& c = GetParam();
    const TestBitmap bitmap = MakeBitmap(c.layout, c.width, c.height, c.bottomUp);
    const std::vector<pngfile::ReadChunk> chunks = pngfile::ReadChunks(Write(bitmap.image));
    const bool indexed = bitmap.image.BitsPerPixel <= 8;

    std::vector<std::string> types;
    for (const pngfile::ReadChunk& chunk : chunks) {
        EXPECT_TRUE(chunk.crcMatches) << chunk.type;
        if (types.empty() || types.back() != chunk.type) types.push_back(chunk.type);
    }
    const std::vector<std::string> expected = indexed ? std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}
                                                      : std::vector<std::string>{"IHDR", "IDAT", "IEND"};
    EXPECT_EQ(types, expected);

    const std::vector<std::uint8_t>& ihdr = chunks.front().data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ((ihdr[0] << 24 | ihdr[1] << 16 | ihdr[2] << 8 | ihdr[3]), static_cast<int>(c.width));
    EXPECT_EQ((ihdr[4] << 24 | ihdr[5] << 16 | ihdr[6] << 8 | ihdr[7]), static_cast<int>(c.height));
    EXPECT_EQ(ihdr[8], indexed ? bitmap.image.BitsPerPixel : 8u);  // bit depth
    EXPECT_EQ(ihdr[9], indexed ? 3 : 2);                          // colour type
    EXPECT_EQ(ihdr[10], 0);                                       // compression
    EXPECT_EQ(ihdr[11], 0);                                       // filter method
    EXPECT_EQ(ihdr[12], 0);                                       // no interlace
    if (indexed) {
        EXPECT_EQ(chunks[1].data.size(), 3u << bitmap.image.BitsPerPixel);
    }
    EXPECT_TRUE(chunks.back().data.empty());

    // Every IDAT but the last is exactly 65,535 bytes; none is empty; together they
    // are exactly zlib's own stream of the Sub-filtered rows.
    std::vector<std::uint8_t> stream;
    std::vector<std::size_t> idatSizes;
    for (const pngfile::ReadChunk& chunk : chunks)
        if (chunk.type == "IDAT") {
            idatSizes.push_back(chunk.data.size());
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
        }
    for (std::size_t i = 0; i + 1 < idatSizes.size(); ++i) EXPECT_EQ(idatSizes[i], 65535u);
    EXPECT_GT(idatSizes.back(), 0u);
    EXPECT_EQ(stream, Deflate(Concatenated(bitmap.filteredRows)));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PngWriterBitmaps,
    testing::Values(BitmapCase{"OnePixel", Layout::Bgrx32, 1, 1, true},
                    BitmapCase{"OnePixel24", Layout::Bgr24, 1, 1, false},
                    BitmapCase{"OddWidth24BottomUp", Layout::Bgr24, 3, 5, true},
                    BitmapCase{"OddWidth24TopDown", Layout::Bgr24, 7, 4, false},
                    BitmapCase{"Rgb555", Layout::Mask555, 7, 3, true},
                    BitmapCase{"Rgb565", Layout::Mask565, 5, 4, false},
                    BitmapCase{"TallStrip", Layout::Bgrx32, 1, 300, true},
                    BitmapCase{"WideStrip", Layout::Bgr24, 1000, 1, true},
                    BitmapCase{"Indexed8", Layout::Indexed8, 13, 7, true},
                    BitmapCase{"Indexed4", Layout::Indexed4, 9, 5, false},
                    BitmapCase{"Indexed1", Layout::Indexed1, 17, 3, true},
                    BitmapCase{"Picture", Layout::Bgrx32, 64, 48, true},
                    BitmapCase{"SeveralIdats", Layout::Bgrx32, 300, 200, false}),
    [](const testing::TestParamInfo<BitmapCase>& info) { return std::string(info.param.name); });

// A one-row 8-bit indexed image of random indices whose compressed size is exactly
// `compressedSize`. Deflate stores random bytes, so the size grows by one byte per
// pixel between block boundaries: the width is found by stepping towards the target.
TestBitmap BitmapCompressingTo(std::size_t compressedSize) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> indices(compressedSize + 64);
    for (auto& index : indices) index = static_cast<std::uint8_t>(random());
    const auto filtered = [&](std::uint32_t width) {
        std::vector<std::uint8_t> row{1};
        for (std::uint32_t x = 0; x < width; ++x) row.push_back(static_cast<std::uint8_t>(indices[x] - (x ? indices[x - 1] : 0)));
        return row;
    };
    auto width = static_cast<std::uint32_t>(compressedSize - 16);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::size_t size = Deflate(filtered(width)).size();
        if (size == compressedSize) {
            TestBitmap bitmap = MakeBitmap(Layout::Indexed8, width, 1, false);
            std::copy_n(indices.begin(), width, bitmap.storage.begin());
            bitmap.filteredRows = {filtered(width)};
            return bitmap;
        }
        width = size < compressedSize ? width + static_cast<std::uint32_t>(compressedSize - size)
                                      : width - std::max<std::uint32_t>(1, static_cast<std::uint32_t>((size - compressedSize) / 2));
    }
    throw std::runtime_error("no width compresses to that size");
}

class IdatBoundaries : public testing::TestWithParam<std::pair<std::size_t, std::vector<std::size_t>>> {};

TEST_P(IdatBoundaries, FullBuffersBecomeChunksAndNoChunkIsEmpty) {
    const auto& [compressed, expectedSizes] = GetParam();
    const TestBitmap bitmap = BitmapCompressingTo(compressed);
    std::vector<std::size_t> sizes;
    for (const pngfile::ReadChunk& chunk : pngfile::ReadChunks(Write(bitmap.image)))
        if (chunk.type == "IDAT") sizes.push_back(chunk.data.size());
    EXPECT_EQ(sizes, expectedSizes);
}

INSTANTIATE_TEST_SUITE_P(
    CompressedSizes, IdatBoundaries,
    testing::Values(std::pair<std::size_t, std::vector<std::size_t>>{65534, {65534}},
                    std::pair<std::size_t, std::vector<std::size_t>>{65535, {65535}},
                    std::pair<std::size_t, std::vector<std::size_t>>{65536, {65535, 1}},
                    std::pair<std::size_t, std::vector<std::size_t>>{131070, {65535, 65535}},
                    std::pair<std::size_t, std::vector<std::size_t>>{131071, {65535, 65535, 1}}));

TEST(ExpandTo8Bits, RepeatsTheHighBits) {
    for (std::uint32_t v = 0; v < 32; ++v) EXPECT_EQ(png::ExpandTo8Bits(v, 5), (v << 3 | v >> 2)) << v;
    for (std::uint32_t v = 0; v < 64; ++v) EXPECT_EQ(png::ExpandTo8Bits(v, 6), (v << 2 | v >> 4)) << v;
    EXPECT_EQ(png::ExpandTo8Bits(1, 1), 255);
    EXPECT_EQ(png::ExpandTo8Bits(5, 3), 0b10110110);
    EXPECT_EQ(png::ExpandTo8Bits(0x3FF, 10), 255);  // wider channels keep their high bits
    EXPECT_EQ(png::ExpandTo8Bits(0x200, 10), 128);
}

struct DiskFull : std::exception {};

// A sink that fails once a number of bytes has been accepted, like a disk that fills up.
class FailingSink : public png::ByteSink {
public:
    explicit FailingSink(std::size_t limit) : limit_(limit) {}
    void Write(const std::uint8_t*, std::size_t size) override {
        if (written_ + size > limit_) throw DiskFull();
        written_ += size;
    }

private:
    std::size_t limit_;
    std::size_t written_ = 0;
};

TEST(PngWriterErrors, AFailingWriteIsAnErrorWhereverItHappens) {
    const TestBitmap bitmap = MakeBitmap(Layout::Bgrx32, 300, 200, true);
    const std::size_t size = Write(bitmap.image).size();
    for (std::size_t limit : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20}, std::size_t{33},
                              std::size_t{41}, std::size_t{65535 + 41}, size - 12, size - 1}) {
        FailingSink sink(limit);
        EXPECT_THROW(png::WritePng(bitmap.image, sink), DiskFull)
            << "a write failing after " << limit << " of " << size << " bytes";
    }
}

struct Refusal {
    const char* name;
    std::uint32_t width, height;
    unsigned bpp;
    std::ptrdiff_t stride;
    png::ErrorKind kind;
};

std::ostream& operator<<(std::ostream& out, const Refusal& r) { return out << r.name; }

class PngWriterRefusals : public testing::TestWithParam<Refusal> {};

void ExpectRefused(const Refusal& r) {
    SCOPED_TRACE(r.name);
    static const std::uint8_t pixel[4] = {};
    png::Image image;
    image.Width = r.width;
    image.Height = r.height;
    image.BitsPerPixel = r.bpp;
    image.TopRow = pixel;  // never read: the sizes are refused first
    image.Stride = r.stride;
    pngfile::MemorySink sink;
    try {
        png::WritePng(image, sink);
        FAIL() << "accepted";
    } catch (const png::Error& e) {
        EXPECT_EQ(e.Kind(), r.kind);
    }
    EXPECT_TRUE(sink.bytes.empty());
}

TEST_P(PngWriterRefusals, WriteNothingAndSayWhy) { ExpectRefused(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Sizes, PngWriterRefusals,
    testing::Values(Refusal{"NoWidth", 0, 10, 32, 0, png::ErrorKind::Empty},
                    Refusal{"NoHeight", 10, 0, 32, 0, png::ErrorKind::Empty},
                    Refusal{"BeyondPngWidth", 0x80000000u, 1, 32, 0, png::ErrorKind::TooLarge},
                    Refusal{"BeyondPngHeight", 1, 0x80000000u, 32, 0, png::ErrorKind::TooLarge},
                    Refusal{"RowTooLong", 0x7FFFFFFFu, 1, 32, 0, png::ErrorKind::TooLarge},
                    Refusal{"RowsOverlap", 4, 4, 32, 12, png::ErrorKind::OverlappingRows},
                    Refusal{"UnknownDepth", 4, 4, 12, 0, png::ErrorKind::UnsupportedFormat}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Where size_t has 32 bits, as in the Windows program, a row that PNG allows can still
// be too long to hold: past 2^31 bytes no vector can have it, and 3 × 0x55555550 + 1
// bytes plus the row's slack wrap around to a 1-byte buffer that the filters would
// overrun. Both must be refused with the reason before anything is allocated. Where
// size_t has 64 bits such rows are accepted, so this runs only in the 32-bit build.
TEST(PngWriterRowLength, RowsPastA32BitSizeAreRefused) {
    if (sizeof(std::size_t) > 4) GTEST_SKIP() << "size_t has 64 bits here: such rows are written";
    ExpectRefused(Refusal{"PastVectorLimit", 0x2AAAAAABu, 1, 32, 0, png::ErrorKind::TooLarge});
    ExpectRefused(Refusal{"SlackWrapsAround", 0x55555550u, 1, 32, 0, png::ErrorKind::TooLarge});
}

}  // namespace
