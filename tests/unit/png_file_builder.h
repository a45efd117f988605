#pragma once
// PNG files made chunk by chunk, with the zlib stream of a picture as the program's
// PNG writer makes it, and read back as chunks; without libpng, so that the tests of
// the PDF also run in the Windows builds.

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/png_chunks.h"
#include "snapshot/png_writer.h"

namespace pngfile {

using Bytes = std::vector<std::uint8_t>;

Bytes Join(const std::vector<Bytes>& parts);
Bytes Signature();
// Length, type, data and its CRC-32.
Bytes Chunk(const char (&type)[5], const Bytes& data);
// IHDR's data for 8-bit red, green and blue, not interlaced.
Bytes Header(std::uint32_t width, std::uint32_t height);

// A deterministic picture of that size written by the program's PNG writer.
Bytes WrittenByTheProgram(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 1);
// Its image data: the zlib stream of its filtered rows.
Bytes ImageStream(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 1);

struct ReadChunk {
    std::string type;
    Bytes data;
    bool crcMatches;
};
// Splits a PNG file into its chunks, in order; throws std::runtime_error on a bad
// signature or a chunk cut short.
std::vector<ReadChunk> ReadChunks(const Bytes& file);
// Its IDAT chunks' data, one after the other.
Bytes ImageDataOf(const Bytes& file);

// What a PNG writer writes, in memory.
class MemorySink : public png::ByteSink {
public:
    void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    Bytes bytes;
};

// A file in memory.
class MemoryFile : public png_chunks::Source {
public:
    explicit MemoryFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override;
    // How many times the file was read from.
    std::size_t Reads() const { return reads_; }

private:
    Bytes bytes_;
    std::size_t reads_ = 0;
};

}  // namespace pngfile
