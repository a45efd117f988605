#pragma once
// Reads a PNG file of 8-bit red, green and blue samples, not interlaced, as the
// program's PNG writer lays them out (snapshot/png_writer.h): the signature, IHDR, the
// IDAT chunks one after the other, IEND. A PDF takes the zlib stream of those IDAT
// chunks as it is, each row led by its own filter type byte, so nothing is decoded:
// the reader only finds the chunks, checks them, and hands their data on.
//
// It reads in two passes over a file it can seek in, through one ReadBuffer. ReadLayout
// walks from chunk header to chunk header, looking only at IHDR's data, to learn the
// picture's size and how many bytes of image data there are, which a PDF states before
// them; ImageData then walks the IDAT chunks, checking each CRC-32, and hands their data
// on piece by piece, straight from the buffer. A file that fits in the buffer is read
// once, in one piece: where each read is costly (a round trip to the server under
// Wine) that is most of the time. Chunks that a picture can do without (ancillary
// ones, and a suggested palette) are skipped, and read only where the buffer holds
// them anyway.
//
// It knows nothing of windows or of the program's messages: it reports its own kinds
// of error.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>

namespace png_chunks {

enum class ErrorKind {
    NotPng,                 // no PNG signature
    Truncated,              // the file ends inside a chunk, or before IEND
    BadCrc,                 // a chunk that the picture needs fails its CRC-32
    Malformed,              // chunks out of PNG's rules: IHDR not first, a second IHDR,
                            // IDAT chunks apart or none, an unknown critical chunk, a
                            // header of the wrong size or with values PNG does not have
    UnsupportedBitDepth,    // samples of other than 8 bits
    UnsupportedColourType,  // other than red, green and blue without alpha
    Interlaced,             // Adam7
    ChangedWhileRead,       // its image data is not what the first pass found
};

class Error : public std::exception {
public:
    explicit Error(ErrorKind kind) : kind_(kind) {}
    ErrorKind Kind() const { return kind_; }
    const char* what() const noexcept override;

private:
    ErrorKind kind_;
};

// The file's bytes. ReadAt gives fewer bytes than asked for only at the file's end,
// and reports its own failures by throwing.
class Source {
public:
    virtual ~Source() = default;
    virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) = 0;
};

// A window on a file: its bytes from one offset on, as many as it holds. One serves file
// after file, so that its memory is taken once.
class ReadBuffer {
public:
    // A snapshot of a 3840 x 2160 screen fits, most often; only what a file fills is
    // ever touched.
    static constexpr std::size_t DefaultCapacity = std::size_t{4} << 20;
    // Enough for the most that the reader needs together: IHDR's chunk.
    static constexpr std::size_t SmallestCapacity = 32;

    explicit ReadBuffer(std::size_t capacity = DefaultCapacity);
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    // `size` bytes from `offset` on, together (at most the capacity); fewer only where
    // the file ends.
    std::span<const std::uint8_t> Together(Source& file, std::uint64_t offset, std::size_t size);
    // From `offset` on, as many of `size` bytes as are held after one read at most; none
    // only at the file's end.
    std::span<const std::uint8_t> Some(Source& file, std::uint64_t offset, std::size_t size);
    // Another file comes: what it holds is read anew.
    void Forget() { held_ = 0; }

private:
    void Fill(Source& file, std::uint64_t offset);

    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::uint64_t start_ = 0;  // the file's offset of bytes_[0]
    std::size_t held_ = 0;
};

struct Layout {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    // Where the first IDAT chunk starts in the file.
    std::uint64_t FirstImageChunk = 0;
    // The IDAT chunks' data, all together.
    std::uint64_t ImageDataBytes = 0;
};

// The first pass, through `buffer`, which forgets what it held. Throws Error for a file
// that is not such a PNG, or is not whole; lets the source's errors through.
Layout ReadLayout(Source& file, ReadBuffer& buffer);

// The second pass: the IDAT chunks' data in order, in pieces, from the file that
// ReadLayout found `layout` in, through the same buffer, which may still hold it.
class ImageData {
public:
    ImageData(Source& file, const Layout& layout, ReadBuffer& buffer);
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // The next piece, valid until the next call; empty once all the data has come.
    // Throws Error when a chunk fails its CRC-32 or the file, read again where the
    // buffer did not hold it, is not what ReadLayout found any more (ChangedWhileRead,
    // or Truncated); a piece may have been handed on before its chunk's CRC-32 was read.
    std::span<const std::uint8_t> Next();

private:
    Source& file_;
    ReadBuffer& buffer_;
    std::uint64_t offset_;          // in the file, of what comes next
    std::uint64_t chunkLeft_ = 0;   // data of the current IDAT chunk not handed on yet
    std::uint64_t dataLeft_;        // data of all the IDAT chunks not handed on yet
    std::uint32_t crc_ = 0;         // of the current chunk so far
    bool inChunk_ = false;
};

}  // namespace png_chunks
