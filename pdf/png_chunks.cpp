/*
 * Checks the chunk layout of a PNG of 8-bit red, green and blue samples and hands on its IDAT data
 * undecoded. ReadLayout checks the signature and IHDR, then walks from chunk header to chunk
 * header up to IEND, noting where the one run of IDAT chunks starts and how much data it holds.
 * ImageData walks those chunks again, checking each header still matches and each CRC-32 agrees,
 * and returns the data as spans into the shared ReadBuffer, which reads the file anew whenever a
 * request falls outside its window.
 */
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
ChunkHeader ReadChunkHeader(Source& file, ReadBuffer& buffer, std::uint64_t offset) {
    const std::span<const std::uint8_t> bytes = buffer.Together(file, offset, 8);
    if (bytes.size() < 8) throw Error(ErrorKind::Truncated);
    ChunkHeader header{BigEndian32(bytes.data()), {bytes[4], bytes[5], bytes[6], bytes[7]}};
    // A length over 2^31 − 1 or a type with a byte that is not a letter means these bytes are no
    // chunk header, so the walk stops as Malformed.
    if (header.length > LargestChunk || !std::all_of(header.type.begin(), header.type.end(), IsLetter))
        throw Error(ErrorKind::Malformed);
    return header;
}

// IHDR, the first chunk: the picture's size and how its samples are laid out.
Layout ReadHeader(Source& file, ReadBuffer& buffer) {
    // IHDR's whole chunk, 12 + 13 = 25 bytes, right after the 8-byte signature; fewer come back
    // only where the file ends.
    const std::span<const std::uint8_t> chunk = buffer.Together(file, Signature.size(), ChunkFrame + HeaderSize);
    // The type is checked first when its bytes are there, so a short file whose first chunk is not
    // IHDR is Malformed, not Truncated.
    if (chunk.size() >= 8 && !IsType(&chunk[4], "IHDR")) throw Error(ErrorKind::Malformed);
    if (chunk.size() < ChunkFrame + HeaderSize) throw Error(ErrorKind::Truncated);
    if (BigEndian32(chunk.data()) != HeaderSize) throw Error(ErrorKind::Malformed);
    // The CRC covers the type and the data, 4 + 13 = 17 bytes from index 4, and is stored at index
    // 21.
    if (checksum::Crc32(0, &chunk[4], 4 + HeaderSize) != BigEndian32(&chunk[8 + HeaderSize]))
        throw Error(ErrorKind::BadCrc);

    const std::uint8_t* data = &chunk[8];
    Layout layout;
    layout.Width = BigEndian32(data);
    layout.Height = BigEndian32(data + 4);
    const std::uint8_t bitDepth = data[8], colourType = data[9], compression = data[10], filter = data[11],
                       interlace = data[12];
    // Values PNG gives no meaning are Malformed; interlace 1 is valid PNG, so it passes here and
    // is refused as Interlaced below.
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

// At least 32 bytes, so IHDR's 25 fit together; the bytes start uninitialised and only the held
// part is ever read.
ReadBuffer::ReadBuffer(std::size_t capacity)
    : capacity_(std::max(capacity, SmallestCapacity)),
      bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {}

void ReadBuffer::Fill(Source& file, std::uint64_t offset) {
    held_ = 0;  // nothing, should the read throw
    start_ = offset;
    held_ = file.ReadAt(offset, bytes_.get(), capacity_);
}

std::span<const std::uint8_t> ReadBuffer::Together(Source& file, std::uint64_t offset, std::size_t size) {
    // Refills when the offset lies before the window, past its end, or has fewer than `size` bytes
    // after it: with start 0 and 100 held, 8 bytes at 90 come from the window, 12 bytes at 90
    // refill from 90. The middle test keeps the last subtraction from wrapping.
    if (offset < start_ || offset - start_ > held_ || held_ - (offset - start_) < size) Fill(file, offset);
    const auto at = static_cast<std::size_t>(offset - start_);
    return {bytes_.get() + at, std::min(size, held_ - at)};
}

std::span<const std::uint8_t> ReadBuffer::Some(Source& file, std::uint64_t offset, std::size_t size) {
    // Unlike Together, it refills only when no byte at the offset is held, so data already in the
    // window is handed on without another read, even when shorter than asked.
    if (offset < start_ || offset - start_ >= held_) Fill(file, offset);
    const auto at = static_cast<std::size_t>(offset - start_);
    return {bytes_.get() + at, std::min(size, held_ - at)};
}

Layout ReadLayout(Source& file, ReadBuffer& buffer) {
    // The buffer may still hold another file's bytes at the same offsets.
    buffer.Forget();
    // A file shorter than eight bytes gives a shorter span, which std::equal over both ranges
    // finds unequal, so it is NotPng.
    const std::span<const std::uint8_t> signature = buffer.Together(file, 0, Signature.size());
    if (!std::equal(signature.begin(), signature.end(), Signature.begin(), Signature.end()))
        throw Error(ErrorKind::NotPng);
    Layout layout = ReadHeader(file, buffer);

    enum class ImageChunks { NotYet, Coming, Over } imageChunks = ImageChunks::NotYet;
    std::uint64_t offset = Signature.size() + ChunkFrame + HeaderSize;
    for (;;) {
        const ChunkHeader chunk = ReadChunkHeader(file, buffer, offset);
        const std::uint8_t* type = chunk.type.data();
        if (IsType(type, "IEND")) {
            // IEND must be empty and come after at least one IDAT, and those IDAT chunks must hold
            // some data between them.
            if (chunk.length != 0 || imageChunks == ImageChunks::NotYet || layout.ImageDataBytes == 0)
                throw Error(ErrorKind::Malformed);
            // With no data, IEND's CRC follows its header straight away and covers only its type.
            const std::span<const std::uint8_t> crc = buffer.Together(file, offset + 8, 4);
            if (crc.size() < 4) throw Error(ErrorKind::Truncated);
            if (checksum::Crc32(0, type, 4) != BigEndian32(crc.data())) throw Error(ErrorKind::BadCrc);
            return layout;  // whatever follows IEND is no part of the picture
        }
        if (IsType(type, "IDAT")) {
            if (imageChunks == ImageChunks::Over) throw Error(ErrorKind::Malformed);  // PNG keeps them together
            // The offset of the chunk's header, not of its data; ImageData reads the header from
            // there.
            if (imageChunks == ImageChunks::NotYet) layout.FirstImageChunk = offset;
            imageChunks = ImageChunks::Coming;
            layout.ImageDataBytes += chunk.length;
        } else {
            // A suggested palette is the one critical chunk that a truecolour picture
            // can do without.
            if (IsType(type, "IHDR") || (IsCritical(type) && !IsType(type, "PLTE"))) throw Error(ErrorKind::Malformed);
            // Any other chunk after the run closes it, so a later IDAT is refused.
            if (imageChunks == ImageChunks::Coming) imageChunks = ImageChunks::Over;
        }
        // Data and CRC are skipped unread: an IDAT of length 1000 at offset 33 puts the next
        // header at 1045.
        offset += ChunkFrame + chunk.length;
    }
}

ImageData::ImageData(Source& file, const Layout& layout, ReadBuffer& buffer)
    : file_(file), buffer_(buffer), offset_(layout.FirstImageChunk), dataLeft_(layout.ImageDataBytes) {}

std::span<const std::uint8_t> ImageData::Next() {
    // Runs while data remains or a chunk's CRC is still unchecked, so the last chunk's CRC is
    // checked on the call after its last piece, which then returns empty.
    while (dataLeft_ > 0 || inChunk_) {
        if (!inChunk_) {
            const std::span<const std::uint8_t> header = buffer_.Together(file_, offset_, 8);
            if (header.size() < 8) throw Error(ErrorKind::Truncated);
            // The first pass counted the data of one run of IDAT chunks.
            if (!IsType(&header[4], "IDAT") || BigEndian32(header.data()) > dataLeft_)
                throw Error(ErrorKind::ChangedWhileRead);
            chunkLeft_ = BigEndian32(header.data());
            // The CRC starts on the type bytes and takes in the data as each piece passes.
            crc_ = checksum::Crc32(0, &header[4], 4);
            offset_ += 8;
            inChunk_ = true;
        }
        if (chunkLeft_ > 0) {
            // A chunk's length is at most 2^31 - 1, a size even in 32 bits.
            const std::span<const std::uint8_t> piece =
                buffer_.Some(file_, offset_, static_cast<std::size_t>(chunkLeft_));
            // Some gives nothing only where the file ends.
            if (piece.empty()) throw Error(ErrorKind::Truncated);
            crc_ = checksum::Crc32(crc_, piece.data(), piece.size());
            offset_ += piece.size();
            chunkLeft_ -= piece.size();
            dataLeft_ -= piece.size();
            return piece;
        }
        const std::span<const std::uint8_t> crc = buffer_.Together(file_, offset_, 4);
        if (crc.size() < 4) throw Error(ErrorKind::Truncated);
        if (BigEndian32(crc.data()) != crc_) throw Error(ErrorKind::BadCrc);
        offset_ += 4;
        inChunk_ = false;
    }
    return {};
}

}  // namespace png_chunks
