/*
 * Builds PNG files byte by byte for the tests. Chunk frames data with a big-endian length, the
 * type and a zlib CRC-32, Header fills in IHDR's size, and Join lays pieces end to end.
 * WrittenByTheProgram runs the program's own writer on seeded noise, and ImageStream takes its
 * IDAT data back out through ReadChunks. MemoryFile serves a byte vector as a Source and counts
 * every read made from it.
 */
#include "png_file_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "snapshot/png_writer.h"

namespace pngfile {

namespace {

// Writes the most significant byte first, as PNG stores every length and CRC: 13 becomes 00 00 00
// 0D.
void PutBigEndian32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Inverse of PutBigEndian32. Each byte is widened to 32 bits before shifting, so the top byte is
// not shifted as a promoted int.
std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

// A chunk is 12 bytes plus its data. With 3 data bytes, the length sits at 0, the type at 4, the
// data at 8 and the CRC at 11. The CRC covers the type and data but not the length.
Bytes Chunk(const char (&type)[5], const Bytes& data) {
    Bytes chunk(12 + data.size());
    PutBigEndian32(chunk.data(), static_cast<std::uint32_t>(data.size()));
    std::memcpy(chunk.data() + 4, type, 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    const uLong crc = crc32(0L, chunk.data() + 4, static_cast<uInt>(4 + data.size()));
    PutBigEndian32(chunk.data() + 8 + data.size(), static_cast<std::uint32_t>(crc));
    return chunk;
}

Bytes Header(std::uint32_t width, std::uint32_t height) {
    Bytes header{0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0};
    PutBigEndian32(header.data(), width);
    PutBigEndian32(header.data() + 4, height);
    return header;
}

Bytes WrittenByTheProgram(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    // Noise, so that the zlib stream is about as long as the pixels.
    std::vector<std::uint8_t> bgrx(std::size_t{width} * height * 4);
    // The state advances as a linear congruential generator and each byte takes its top eight
    // bits, so the same seed always gives the same file.
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : bgrx) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    png::Image image;
    image.Width = width;
    image.Height = height;
    image.BitsPerPixel = 32;
    image.TopRow = bgrx.data();
    image.Stride = static_cast<std::ptrdiff_t>(width) * 4;
    MemorySink sink;
    png::WritePng(image, sink);
    return sink.bytes;
}

Bytes ImageStream(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    return ImageDataOf(WrittenByTheProgram(width, height, seed));
}

std::vector<ReadChunk> ReadChunks(const Bytes& file) {
    const Bytes signature = Signature();
    if (file.size() < signature.size() || !std::equal(signature.begin(), signature.end(), file.begin()))
        throw std::runtime_error("bad signature");
    std::vector<ReadChunk> chunks;
    for (std::size_t at = signature.size(); at < file.size();) {
        // The length is checked against what is left after the 12 framing bytes rather than added
        // to at, so a length near 2^32 cannot wrap the sum.
        if (file.size() - at < 12) throw std::runtime_error("truncated chunk header");
        const std::uint32_t length = BigEndian32(&file[at]);
        if (file.size() - at - 12 < length) throw std::runtime_error("truncated chunk");
        const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
        const uLong crc = crc32(0L, &file[at + 4], 4 + length);
        // A CRC mismatch is recorded, not thrown, so the tests can inspect chunks whose CRCs they
        // spoiled.
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4), data), Bytes(data, data + length),
                          crc == BigEndian32(&file[at + 8 + length])});
        at += 12 + length;
    }
    return chunks;
}

Bytes ImageDataOf(const Bytes& file) {
    Bytes data;
    for (const ReadChunk& chunk : ReadChunks(file))
        if (chunk.type == "IDAT") data.insert(data.end(), chunk.data.begin(), chunk.data.end());
    return data;
}

std::size_t MemoryFile::ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    // The count goes up before the end check, so a read at or past the end also counts as one
    // round trip.
    ++reads_;
    if (offset >= bytes_.size()) return 0;
    const std::size_t read = std::min(size, bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(data, bytes_.data() + offset, read);
    return read;
}

}  // namespace pngfile
