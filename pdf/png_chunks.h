#pragma once
// Reads a PNG file of 8-bit red, green and blue samples, not interlaced, as the
// program's PNG writer lays them out (snapshot/png_writer.h): the signature, IHDR, the
// IDAT chunks one after the other, IEND. A PDF takes the zlib stream of those IDAT
// chunks as it is, each row led by its own filter type byte, so nothing is decoded:
// the reader only finds the chunks, checks them, and hands their data on.
//
// It reads in two passes over a file it can seek in. ReadLayout walks from chunk
// header to chunk header, reading only IHDR's data, to learn the picture's size and
// how many bytes of image data there are, which a PDF states before them; ImageData
// then reads the IDAT chunks through a buffer, checking each CRC-32, and hands their
// data on piece by piece. Chunks that a picture can do without (ancillary ones, and
// a suggested palette) are skipped without being read.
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

struct Layout {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    // Where the first IDAT chunk starts in the file.
    std::uint64_t FirstImageChunk = 0;
    // The IDAT chunks' data, all together.
    std::uint64_t ImageDataBytes = 0;
};

// The first pass. Throws Error for a file that is not such a PNG, or is not whole;
// lets the source's errors through.
Layout ReadLayout(Source& file);

// The second pass: the IDAT chunks' data in order, in pieces, from the file that
// ReadLayout found `layout` in.
class ImageData {
public:
    ImageData(Source& file, const Layout& layout);
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // The next piece, valid until the next call; empty once all the data has come.
    // Throws Error when a chunk fails its CRC-32 or the file is not what ReadLayout
    // found any more (ChangedWhileRead, or Truncated); a piece may have been handed on
    // before its chunk's CRC-32 was read.
    std::span<const std::uint8_t> Next();

private:
    // Makes `size` bytes from the read position on lie in the buffer, one after the
    // other; fewer only at the file's end.
    std::size_t Gather(std::size_t size);

    Source& file_;
    const Layout layout_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t start_ = 0;  // the read position in the buffer
    std::size_t end_ = 0;    // where the bytes read so far end in the buffer
    std::uint64_t fileOffset_;  // the file's offset of buffer_[end_]
    std::uint64_t chunkLeft_ = 0;   // data of the current IDAT chunk not handed on yet
    std::uint64_t dataLeft_;        // data of all the IDAT chunks not handed on yet
    std::uint32_t crc_ = 0;         // of the current chunk so far
    bool inChunk_ = false;
};

}  // namespace png_chunks
