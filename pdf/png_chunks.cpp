#include "pdf/png_chunks.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pdf/crc32.h"

namespace png_chunks {

namespace {

constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t LargestChunk = 0x7FFFFFFF;  // PNG's limit, for lengths and sizes alike
constexpr std::uint32_t HeaderSize = 13;
constexpr std::size_t ChunkFrame = 12;  // length and type before the data, CRC-32 after
constexpr std::size_t BufferSize = 256 * 1024;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

bool IsType(const std::uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Critical chunks have an upper-case first letter; a reader must know every one.
bool IsCritical(const std::uint8_t* type) { return type[0] >= 'A' && type[0] <= 'Z'; }

struct ChunkHeader {
    std::uint32_t length;
    std::array<std::uint8_t, 4> type;
};

// The chunk header at `offset`; Truncated where the file ends before it.
ChunkHeader ReadChunkHeader(Source& file, std::uint64_t offset) {
    std::array<std::uint8_t, 8> bytes;
    if (file.ReadAt(offset, bytes.data(), bytes.size()) < bytes.size()) throw Error(ErrorKind::Truncated);
    ChunkHeader header{BigEndian32(bytes.data()), {bytes[4], bytes[5], bytes[6], bytes[7]}};
    if (header.length > LargestChunk || !std::all_of(header.type.begin(), header.type.end(), IsLetter))
        throw Error(ErrorKind::Malformed);
    return header;
}

// IHDR, the first chunk: the picture's size and how its samples are laid out.
Layout ReadHeader(Source& file) {
    std::array<std::uint8_t, ChunkFrame + HeaderSize> chunk;
    const std::size_t read = file.ReadAt(Signature.size(), chunk.data(), chunk.size());
    if (read >= 8 && !IsType(&chunk[4], "IHDR")) throw Error(ErrorKind::Malformed);
    if (read < chunk.size()) throw Error(ErrorKind::Truncated);
    if (BigEndian32(chunk.data()) != HeaderSize) throw Error(ErrorKind::Malformed);
    if (checksum::Crc32(0, &chunk[4], 4 + HeaderSize) != BigEndian32(&chunk[8 + HeaderSize])) throw Error(ErrorKind::BadCrc);

    const std::uint8_t* data = &chunk[8];
    Layout layout;
    layout.Width = BigEndian32(data);
    layout.Height = BigEndian32(data + 4);
    const std::uint8_t bitDepth = data[8], colourType = data[9], compression = data[10], filter = data[11],
                       interlace = data[12];
    if (layout.Width == 0 || layout.Height == 0 || layout.Width > LargestChunk || layout.Height > LargestChunk ||
        compression != 0 || filter != 0 || interlace > 1)
        throw Error(ErrorKind::Malformed);
    if (bitDepth != 8) throw Error(ErrorKind::UnsupportedBitDepth);
    if (colourType != 2) throw Error(ErrorKind::UnsupportedColourType);
    if (interlace != 0) throw Error(ErrorKind::Interlaced);
    return layout;
}

}  // namespace

const char* Error::what() const noexcept {
    switch (kind_) {
        case ErrorKind::NotPng: return "png: not a PNG file";
        case ErrorKind::Truncated: return "png: truncated";
        case ErrorKind::BadCrc: return "png: CRC mismatch";
        case ErrorKind::Malformed: return "png: malformed";
        case ErrorKind::UnsupportedBitDepth: return "png: unsupported bit depth";
        case ErrorKind::UnsupportedColourType: return "png: unsupported colour type";
        case ErrorKind::Interlaced: return "png: interlaced";
        case ErrorKind::ChangedWhileRead: return "png: changed while read";
    }
    return "png: error";
}

Layout ReadLayout(Source& file) {
    std::array<std::uint8_t, Signature.size()> signature{};
    if (file.ReadAt(0, signature.data(), signature.size()) < signature.size() || signature != Signature)
        throw Error(ErrorKind::NotPng);
    Layout layout = ReadHeader(file);

    enum class ImageChunks { NotYet, Coming, Over } imageChunks = ImageChunks::NotYet;
    std::uint64_t offset = Signature.size() + ChunkFrame + HeaderSize;
    for (;;) {
        const ChunkHeader chunk = ReadChunkHeader(file, offset);
        const std::uint8_t* type = chunk.type.data();
        if (IsType(type, "IEND")) {
            if (chunk.length != 0 || imageChunks == ImageChunks::NotYet || layout.ImageDataBytes == 0)
                throw Error(ErrorKind::Malformed);
            std::array<std::uint8_t, 4> crc;
            if (file.ReadAt(offset + 8, crc.data(), crc.size()) < crc.size()) throw Error(ErrorKind::Truncated);
            if (checksum::Crc32(0, type, 4) != BigEndian32(crc.data())) throw Error(ErrorKind::BadCrc);
            return layout;  // whatever follows IEND is no part of the picture
        }
        if (IsType(type, "IDAT")) {
            if (imageChunks == ImageChunks::Over) throw Error(ErrorKind::Malformed);  // PNG keeps them together
            if (imageChunks == ImageChunks::NotYet) layout.FirstImageChunk = offset;
            imageChunks = ImageChunks::Coming;
            layout.ImageDataBytes += chunk.length;
        } else {
            // A suggested palette is the one critical chunk that a truecolour picture
            // can do without.
            if (IsType(type, "IHDR") || (IsCritical(type) && !IsType(type, "PLTE"))) throw Error(ErrorKind::Malformed);
            if (imageChunks == ImageChunks::Coming) imageChunks = ImageChunks::Over;
        }
        offset += ChunkFrame + chunk.length;
    }
}

ImageData::ImageData(Source& file, const Layout& layout)
    : file_(file),
      layout_(layout),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize)),
      fileOffset_(layout.FirstImageChunk),
      dataLeft_(layout.ImageDataBytes) {}

ImageData::~ImageData() = default;

std::size_t ImageData::Gather(std::size_t size) {
    if (end_ - start_ >= size) return size;
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    const std::size_t read = file_.ReadAt(fileOffset_, buffer_.get() + end_, BufferSize - end_);
    end_ += read;
    fileOffset_ += read;
    return std::min(size, end_);
}

std::span<const std::uint8_t> ImageData::Next() {
    while (dataLeft_ > 0 || inChunk_) {
        if (!inChunk_) {
            if (Gather(8) < 8) throw Error(ErrorKind::Truncated);
            const std::uint8_t* header = buffer_.get() + start_;
            // The first pass counted the data of one run of IDAT chunks.
            if (!IsType(header + 4, "IDAT") || BigEndian32(header) > dataLeft_) throw Error(ErrorKind::ChangedWhileRead);
            chunkLeft_ = BigEndian32(header);
            crc_ = checksum::Crc32(0, header + 4, 4);
            start_ += 8;
            inChunk_ = true;
        }
        if (chunkLeft_ > 0) {
            if (Gather(1) == 0) throw Error(ErrorKind::Truncated);
            const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunkLeft_, end_ - start_));
            const std::span<const std::uint8_t> piece(buffer_.get() + start_, size);
            crc_ = checksum::Crc32(crc_, piece.data(), size);
            start_ += size;
            chunkLeft_ -= size;
            dataLeft_ -= size;
            return piece;
        }
        if (Gather(4) < 4) throw Error(ErrorKind::Truncated);
        if (BigEndian32(buffer_.get() + start_) != crc_) throw Error(ErrorKind::BadCrc);
        start_ += 4;
        inChunk_ = false;
    }
    return {};
}

}  // namespace png_chunks
