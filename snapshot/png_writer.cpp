#include "snapshot/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "snapshot/png_row_filters.h"

namespace png {

using namespace rows;

namespace {

constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int CompressionLevel = 7;
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 8;
constexpr std::size_t IdatSize = 65535;
constexpr std::uint8_t FilterSub = 1;
constexpr std::uint32_t LargestDimension = 0x7FFFFFFF;  // PNG's limit

constexpr std::uint8_t ColourTypeTruecolour = 2;
constexpr std::uint8_t ColourTypeIndexed = 3;

void PutBigEndian32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

// Length, type, data, CRC-32 over type and data.
void WriteChunk(ByteSink& sink, const char (&type)[5], const std::uint8_t* data, std::uint32_t size) {
    std::array<std::uint8_t, 8> header;
    PutBigEndian32(header.data(), size);
    std::memcpy(header.data() + 4, type, 4);
    uLong crc = crc32(0L, header.data() + 4, 4);
    if (size) crc = crc32(crc, data, size);
    std::array<std::uint8_t, 4> trailer;
    PutBigEndian32(trailer.data(), static_cast<std::uint32_t>(crc));
    sink.Write(header.data(), header.size());
    if (size) sink.Write(data, size);
    sink.Write(trailer.data(), trailer.size());
}

// The zlib stream, cut into IDAT chunks of exactly IdatSize bytes as its output
// buffer fills, and a last shorter one.
class IdatStream {
public:
    explicit IdatStream(ByteSink& sink) : sink_(sink), buffer_(std::make_unique<std::uint8_t[]>(IdatSize)) {
        const int status = deflateInit2(&stream_, CompressionLevel, Z_DEFLATED, WindowBits, MemoryLevel,
                                        Z_DEFAULT_STRATEGY);
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        if (status != Z_OK) throw Error(ErrorKind::CompressionFailed);
        ResetBuffer();
    }
    ~IdatStream() { deflateEnd(&stream_); }
    IdatStream(const IdatStream&) = delete;
    IdatStream& operator=(const IdatStream&) = delete;

    void Feed(const std::uint8_t* data, std::uint32_t size) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = size;
        while (stream_.avail_in > 0) {
            Check(deflate(&stream_, Z_NO_FLUSH));
            if (stream_.avail_out == 0) EmitFullBuffer();
        }
    }

    void Finish() {
        for (;;) {
            const int status = deflate(&stream_, Z_FINISH);
            Check(status);
            if (stream_.avail_out == 0) EmitFullBuffer();
            if (status == Z_STREAM_END) break;
        }
        const auto used = static_cast<std::uint32_t>(IdatSize - stream_.avail_out);
        if (used > 0) WriteChunk(sink_, "IDAT", buffer_.get(), used);
    }

private:
    void Check(int status) {
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            throw Error(ErrorKind::CompressionFailed);
    }
    void EmitFullBuffer() {
        WriteChunk(sink_, "IDAT", buffer_.get(), IdatSize);
        ResetBuffer();
    }
    void ResetBuffer() {
        stream_.next_out = buffer_.get();
        stream_.avail_out = IdatSize;
    }

    ByteSink& sink_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    z_stream stream_{};
};

}  // namespace

const char* Error::what() const noexcept {
    switch (kind_) {
        case ErrorKind::UnsupportedFormat: return "png: unsupported pixel format";
        case ErrorKind::Empty: return "png: empty image";
        case ErrorKind::TooLarge: return "png: image too large";
        case ErrorKind::OverlappingRows: return "png: rows overlap";
        case ErrorKind::CompressionFailed: return "png: compression failed";
    }
    return "png: error";
}

void WritePng(const Image& bitmap, ByteSink& sink) {
    const unsigned bpp = bitmap.BitsPerPixel;
    const bool indexed = bpp == 1 || bpp == 4 || bpp == 8;
    if (!indexed && bpp != 16 && bpp != 24 && bpp != 32) throw Error(ErrorKind::UnsupportedFormat);
    if (bitmap.Width == 0 || bitmap.Height == 0 || !bitmap.TopRow) throw Error(ErrorKind::Empty);
    if (bitmap.Width > LargestDimension || bitmap.Height > LargestDimension) throw Error(ErrorKind::TooLarge);

    // Sizes in 64 bits, then checked against what one row may take here.
    const std::uint64_t sourceRowBytes = (std::uint64_t{bitmap.Width} * bpp + 7) / 8;
    const std::uint64_t sampleBytes = indexed ? sourceRowBytes : std::uint64_t{bitmap.Width} * 3;
    const std::uint64_t filteredRowBytes = 1 + sampleBytes;
    if (filteredRowBytes > std::numeric_limits<std::uint32_t>::max() ||
        filteredRowBytes > std::numeric_limits<std::size_t>::max() / 2)
        throw Error(ErrorKind::TooLarge);
    const std::uint64_t stride = bitmap.Stride < 0 ? 0 - static_cast<std::uint64_t>(bitmap.Stride)
                                                   : static_cast<std::uint64_t>(bitmap.Stride);
    if (stride < sourceRowBytes && bitmap.Height > 1) throw Error(ErrorKind::OverlappingRows);

    sink.Write(Signature.data(), Signature.size());

    std::array<std::uint8_t, 13> header{};
    PutBigEndian32(&header[0], bitmap.Width);
    PutBigEndian32(&header[4], bitmap.Height);
    header[8] = static_cast<std::uint8_t>(indexed ? bpp : 8);
    header[9] = indexed ? ColourTypeIndexed : ColourTypeTruecolour;
    // header[10..12]: compression 0, filter method 0, no interlace
    WriteChunk(sink, "IHDR", header.data(), header.size());

    if (indexed) {
        const std::size_t entries = std::size_t{1} << bpp;
        std::vector<std::uint8_t> palette(entries * 3, 0);
        for (std::size_t i = 0; i < entries && i < bitmap.Palette.size(); ++i) {
            palette[3 * i] = bitmap.Palette[i].Red;
            palette[3 * i + 1] = bitmap.Palette[i].Green;
            palette[3 * i + 2] = bitmap.Palette[i].Blue;
        }
        WriteChunk(sink, "PLTE", palette.data(), static_cast<std::uint32_t>(palette.size()));
    }

    const ChannelMasks masks = bitmap.Masks.value_or(bpp == 16 ? Masks555 : Masks888);
    const bool plainBgrx = bpp == 32 && masks.Red == Masks888.Red && masks.Green == Masks888.Green &&
                           masks.Blue == Masks888.Blue;
    std::unique_ptr<MaskedChannels> channels;
    if ((bpp == 16 || bpp == 32) && !plainBgrx)
        channels = std::make_unique<MaskedChannels>(MaskedChannels{Channel(masks.Red), Channel(masks.Green), Channel(masks.Blue)});
    const unsigned usedBitsOfLastByte = static_cast<unsigned>((std::uint64_t{bitmap.Width} * bpp) % 8);
    const std::uint8_t lastByteMask =
        usedBitsOfLastByte == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - usedBitsOfLastByte));

    static const BgrxFilter filterBgrx = ChooseBgrxFilter();  // once per process
    std::vector<std::uint8_t> row(static_cast<std::size_t>(filteredRowBytes) + RowSlack);
    row[0] = FilterSub;
    IdatStream idat(sink);
    const std::uint8_t* source = bitmap.TopRow;
    for (std::uint32_t y = 0; y < bitmap.Height; ++y, source += bitmap.Stride) {
        std::uint8_t* out = row.data() + 1;
        if (indexed)
            FilterRowIndexed(source, out, static_cast<std::size_t>(sourceRowBytes), lastByteMask);
        else if (plainBgrx)
            filterBgrx(source, out, bitmap.Width);
        else if (bpp == 24)
            FilterRowBgr(source, out, bitmap.Width);
        else if (bpp == 16)
            FilterRowMasked16(source, out, bitmap.Width, *channels);
        else
            FilterRowMasked32(source, out, bitmap.Width, *channels);
        idat.Feed(row.data(), static_cast<std::uint32_t>(filteredRowBytes));
    }
    idat.Finish();
    WriteChunk(sink, "IEND", nullptr, 0);
}

}  // namespace png
