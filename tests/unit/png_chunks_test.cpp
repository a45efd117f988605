// The reader of PNG files for the PDF: what it refuses, what it takes (the program's
// own files, image data split across chunks anywhere, chunks it skips), and offsets
// past 4 GiB, also in the 32-bit program. It needs no window layer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pdf/png_chunks.h"
#include "png_file_builder.h"

namespace {

using pngfile::Bytes;
using png_chunks::ErrorKind;

using png_chunks::ReadBuffer;

// The image data that the reader hands on, all of it.
Bytes AllImageData(png_chunks::Source& file, const png_chunks::Layout& layout, ReadBuffer& buffer) {
    png_chunks::ImageData data(file, layout, buffer);
    Bytes all;
    for (auto piece = data.Next(); !piece.empty(); piece = data.Next()) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// Buffers that hold a whole file, and that hold only a few of its bytes at a time: a
// chunk's header, data and CRC then lie across the ends of what the buffer holds, and
// the second pass reads the file again.
constexpr std::size_t Capacities[] = {ReadBuffer::SmallestCapacity, 33, 1000, ReadBuffer::DefaultCapacity};

// Both passes over a file; the error of either, if any, the same whatever the buffer.
std::optional<ErrorKind> ProblemWith(const Bytes& file) {
    std::optional<std::optional<ErrorKind>> found;
    for (const std::size_t capacity : Capacities) {
        pngfile::MemoryFile source(file);
        ReadBuffer buffer(capacity);
        std::optional<ErrorKind> problem;
        try {
            AllImageData(source, png_chunks::ReadLayout(source, buffer), buffer);
        } catch (const png_chunks::Error& error) {
            problem = error.Kind();
        }
        if (found && *found != problem) ADD_FAILURE() << "another error with a buffer of " << capacity << " bytes";
        found = problem;
    }
    return *found;
}

struct RefusalCase {
    const char* name;
    std::function<Bytes()> file;
    ErrorKind problem;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SayWhatIsWrong) {
    EXPECT_EQ(ProblemWith(GetParam().file()), GetParam().problem);
}

using pngfile::Chunk;
using pngfile::Header;
using pngfile::Join;
using pngfile::Signature;

// A small picture's zlib stream, made the way the program's writer makes it.
const Bytes& Stream() {
    static const Bytes stream = pngfile::ImageStream(13, 7);
    return stream;
}
Bytes Idat() { return Chunk("IDAT", Stream()); }
Bytes Iend() { return Chunk("IEND", {}); }
Bytes Good() { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Idat(), Iend()}); }
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}
Bytes Flipped(Bytes bytes, std::size_t at) {
    bytes.at(at) ^= 0x55;
    return bytes;
}
Bytes Cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}
// IHDR with one of its bytes changed: 8 bit depth, 9 colour type, 10 compression,
// 11 filter method, 12 interlace.
Bytes HeaderWith(std::size_t at, std::uint8_t value) {
    return Join({Signature(), Chunk("IHDR", WithByte(Header(13, 7), at, value)), Idat(), Iend()});
}
constexpr std::size_t FirstImageChunk = 8 + 12 + 13;

const RefusalCase RefusalCases[] = {
    {"Empty", [] { return Bytes{}; }, ErrorKind::NotPng},
    {"BadSignature", [] { return WithByte(Good(), 1, 'p'); }, ErrorKind::NotPng},
    {"TextFile", [] { return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G', '\n'}; }, ErrorKind::NotPng},
    {"HeaderCrc", [] { return Flipped(Good(), 8 + 8 + 13); }, ErrorKind::BadCrc},
    {"ImageDataCrc", [] { return Flipped(Good(), FirstImageChunk + 8 + 3); }, ErrorKind::BadCrc},
    {"EndCrc", [] { return Flipped(Good(), Good().size() - 1); }, ErrorKind::BadCrc},
    {"SixteenBits", [] { return HeaderWith(8, 16); }, ErrorKind::UnsupportedBitDepth},
    {"OneBitGrey", [] { return Join({Signature(), Chunk("IHDR", WithByte(WithByte(Header(13, 7), 8, 1), 9, 0)), Idat(), Iend()}); },
     ErrorKind::UnsupportedBitDepth},
    {"Grey", [] { return HeaderWith(9, 0); }, ErrorKind::UnsupportedColourType},
    {"Palette", [] { return HeaderWith(9, 3); }, ErrorKind::UnsupportedColourType},
    {"RgbWithAlpha", [] { return HeaderWith(9, 6); }, ErrorKind::UnsupportedColourType},
    {"Interlaced", [] { return HeaderWith(12, 1); }, ErrorKind::Interlaced},
    {"UnknownInterlace", [] { return HeaderWith(12, 2); }, ErrorKind::Malformed},
    {"UnknownCompression", [] { return HeaderWith(10, 1); }, ErrorKind::Malformed},
    {"UnknownFilterMethod", [] { return HeaderWith(11, 1); }, ErrorKind::Malformed},
    {"NoWidth", [] { return Join({Signature(), Chunk("IHDR", Header(0, 7)), Idat(), Iend()}); }, ErrorKind::Malformed},
    {"WidthPastPngLimit", [] { return Join({Signature(), Chunk("IHDR", Header(0x80000000u, 7)), Idat(), Iend()}); },
     ErrorKind::Malformed},
    {"HeaderOfWrongSize", [] { return Join({Signature(), Chunk("IHDR", Join({Header(13, 7), {0}})), Idat(), Iend()}); },
     ErrorKind::Malformed},
    {"HeaderNotFirst", [] { return Join({Signature(), Chunk("gAMA", {0, 0, 0xB1, 0x8F}), Chunk("IHDR", Header(13, 7)), Idat(), Iend()}); },
     ErrorKind::Malformed},
    {"SecondHeader", [] { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("IHDR", Header(13, 7)), Idat(), Iend()}); },
     ErrorKind::Malformed},
    {"SecondHeaderAfterImageData", [] { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Idat(), Chunk("IHDR", Header(13, 7)), Iend()}); },
     ErrorKind::Malformed},
    {"ImageChunksApart",
     [] {
         const Bytes& s = Stream();
         return Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("IDAT", Bytes(s.begin(), s.begin() + 5)),
                      Chunk("tEXt", {'a', 0, 'b'}), Chunk("IDAT", Bytes(s.begin() + 5, s.end())), Iend()});
     },
     ErrorKind::Malformed},
    {"NoImageData", [] { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Iend()}); }, ErrorKind::Malformed},
    {"OnlyEmptyImageChunks", [] { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("IDAT", {}), Iend()}); },
     ErrorKind::Malformed},
    {"UnknownCriticalChunk", [] { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("ZZZZ", {1}), Idat(), Iend()}); },
     ErrorKind::Malformed},
    {"ChunkTypeNotLetters", [] { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("a1b2", {1}), Idat(), Iend()}); },
     ErrorKind::Malformed},
    {"EndWithData", [] { return Join({Signature(), Chunk("IHDR", Header(13, 7)), Idat(), Chunk("IEND", {0})}); },
     ErrorKind::Malformed},
    {"ChunkLengthPastPngLimit", [] { return Join({Cut(Good(), FirstImageChunk), {0x80, 0, 0, 0, 'I', 'D', 'A', 'T'}}); },
     ErrorKind::Malformed},
    {"SignatureAlone", [] { return Signature(); }, ErrorKind::Truncated},
    {"CutInsideTheHeader", [] { return Cut(Good(), 8 + 10); }, ErrorKind::Truncated},
    {"CutInsideTheImageData", [] { return Cut(Good(), FirstImageChunk + 8 + 4); }, ErrorKind::Truncated},
    {"CutBeforeTheEnd", [] { return Cut(Good(), Good().size() - 12); }, ErrorKind::Truncated},
    {"CutInsideTheEnd", [] { return Cut(Good(), Good().size() - 2); }, ErrorKind::Truncated},
};

INSTANTIATE_TEST_SUITE_P(Files, Refusals, testing::ValuesIn(RefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct AcceptedCase {
    const char* name;
    std::uint32_t width, height;
    // The chunks between IHDR and IEND, made from the picture's zlib stream.
    std::function<std::vector<Bytes>(const Bytes& stream)> chunks;
    // Bytes after IEND.
    Bytes trailing;
};

std::ostream& operator<<(std::ostream& out, const AcceptedCase& c) { return out << c.name; }

// The stream cut into IDAT chunks at these sizes, the rest in a last one.
std::vector<Bytes> SplitAt(const Bytes& stream, std::vector<std::size_t> sizes) {
    std::vector<Bytes> chunks;
    std::size_t at = 0;
    for (const std::size_t size : sizes) {
        chunks.push_back(Chunk("IDAT", Bytes(stream.begin() + at, stream.begin() + at + size)));
        at += size;
    }
    chunks.push_back(Chunk("IDAT", Bytes(stream.begin() + at, stream.end())));
    return chunks;
}

class Accepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(Accepted, HandsOnTheWholeZlibStream) {
    const AcceptedCase& c = GetParam();
    const Bytes stream = pngfile::ImageStream(c.width, c.height);
    std::vector<Bytes> parts{Signature(), Chunk("IHDR", Header(c.width, c.height))};
    for (Bytes& chunk : c.chunks(stream)) parts.push_back(std::move(chunk));
    parts.push_back(Iend());
    parts.push_back(c.trailing);
    pngfile::MemoryFile file(Join(parts));

    for (const std::size_t capacity : Capacities) {
        ReadBuffer buffer(capacity);
        const png_chunks::Layout layout = png_chunks::ReadLayout(file, buffer);
        EXPECT_EQ(layout.Width, c.width);
        EXPECT_EQ(layout.Height, c.height);
        EXPECT_EQ(layout.ImageDataBytes, stream.size());
        EXPECT_EQ(AllImageData(file, layout, buffer), stream) << "a buffer of " << capacity << " bytes";
    }
}

const AcceptedCase AcceptedCases[] = {
    {"OneChunk", 13, 7, [](const Bytes& s) { return SplitAt(s, {}); }, {}},
    {"ChunksOfOneByteAndNone", 13, 7, [](const Bytes& s) { return SplitAt(s, {1, 0, 1, 0, 7}); }, {}},
    {"EmptyChunkLast", 13, 7, [](const Bytes& s) { return std::vector<Bytes>{Chunk("IDAT", s), Chunk("IDAT", {})}; }, {}},
    // Larger than all but the largest buffer, in one chunk and in chunks of odd sizes.
    {"OneChunkLargerThanTheBuffer", 900, 400, [](const Bytes& s) { return SplitAt(s, {}); }, {}},
    {"ChunksAcrossTheBuffersEnds", 900, 400, [](const Bytes& s) { return SplitAt(s, {262088, 2, 5, 262139, 3}); }, {}},
    {"AncillaryChunksSkipped", 13, 7,
     [](const Bytes& s) {
         return std::vector<Bytes>{Chunk("gAMA", {0, 0, 0xB1, 0x8F}), Chunk("pHYs", Bytes(9, 1)),
                                   Chunk("PLTE", {1, 2, 3, 4, 5, 6}), Chunk("IDAT", s), Chunk("tIME", Bytes(7, 2)),
                                   Chunk("tEXt", {'k', 0, 'v'})};
     },
     {}},
    {"AncillaryChunkWithABadCrc", 13, 7,
     [](const Bytes& s) {
         Bytes text = Chunk("tEXt", {'k', 0, 'v'});
         text.back() ^= 1;
         return std::vector<Bytes>{text, Chunk("IDAT", s)};
     },
     {}},
    {"BytesAfterTheEnd", 13, 7, [](const Bytes& s) { return SplitAt(s, {}); }, {'x', 'y', 'z'}},
};

INSTANTIATE_TEST_SUITE_P(Files, Accepted, testing::ValuesIn(AcceptedCases),
                         [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

TEST(PngChunks, TakeThePngWritersOwnFiles) {
    // Large enough for several full IDAT chunks of 65,535 bytes and a last shorter one.
    for (const auto& [width, height] : {std::pair{1u, 1u}, {641u, 479u}}) {
        const Bytes file = pngfile::WrittenByTheProgram(width, height);
        const Bytes stream = pngfile::ImageDataOf(file);
        const std::vector<pngfile::ReadChunk> chunks = pngfile::ReadChunks(file);
        const auto imageChunks = std::count_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.type == "IDAT"; });
        if (width > 1) {
            EXPECT_GT(imageChunks, 2);
        }
        pngfile::MemoryFile source(file);
        ReadBuffer buffer;
        const png_chunks::Layout layout = png_chunks::ReadLayout(source, buffer);
        EXPECT_EQ(std::pair(layout.Width, layout.Height), std::pair(width, height));
        EXPECT_EQ(layout.FirstImageChunk, FirstImageChunk);
        EXPECT_EQ(AllImageData(source, layout, buffer), stream);
        // Each read may be a round trip to a server: a file that fits is read once.
        EXPECT_EQ(source.Reads(), 1u);
    }
}

// One buffer serves file after file: the second pass never hands on the bytes of the
// file before, even where the two files are alike up to their image data.
TEST(PngChunks, ABufferReadsEachFileAnew) {
    ReadBuffer buffer;
    const Bytes& s = Stream();
    Bytes other = s;
    other.back() ^= 1;
    for (const Bytes* stream : std::vector<const Bytes*>{&s, &other, &s}) {
        pngfile::MemoryFile file(Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("IDAT", *stream), Iend()}));
        EXPECT_EQ(AllImageData(file, png_chunks::ReadLayout(file, buffer), buffer), *stream);
    }
}

// A file that another program rewrites between the two passes, where the second pass
// reads it again: one larger than the buffer.
TEST(PngChunks, AFileChangedBetweenThePassesIsRefused) {
    const Bytes& s = Stream();
    const Bytes before = Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("IDAT", s), Iend()});
    const Bytes shorter = Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("IDAT", Bytes(s.begin(), s.end() - 2)), Iend()});
    const Bytes otherLayout = Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("tEXt", {'a', 0, 'b'}), Chunk("IDAT", s), Iend()});
    const Bytes longer = Join({Signature(), Chunk("IHDR", Header(13, 7)), Chunk("IDAT", Join({s, {1, 2}})), Iend()});
    for (const Bytes* after : {&shorter, &otherLayout, &longer}) {
        pngfile::MemoryFile file(before);
        ReadBuffer buffer(ReadBuffer::SmallestCapacity);
        const png_chunks::Layout layout = png_chunks::ReadLayout(file, buffer);
        file = pngfile::MemoryFile(*after);
        try {
            AllImageData(file, layout, buffer);
            ADD_FAILURE() << "no error";
        } catch (const png_chunks::Error& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::ChangedWhileRead);
        }
    }
}

// A file whose chunks it skips take it past 4 GiB (and past 32-bit offsets) before its
// image data: the reader seeks past them without reading them, and finds the image
// data where it is. Nothing is held but the bytes written here.
class SparseFile : public png_chunks::Source {
public:
    void Put(std::uint64_t offset, Bytes bytes) {
        size_ = std::max(size_, offset + bytes.size());
        parts_[offset] = std::move(bytes);
    }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        const std::size_t read = offset >= size_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
        std::fill(data, data + read, std::uint8_t{0});
        for (const auto& [at, bytes] : parts_) {
            const std::uint64_t from = std::max(at, offset), to = std::min(at + bytes.size(), offset + read);
            if (from < to)
                std::memcpy(data + (from - offset), bytes.data() + (from - at), static_cast<std::size_t>(to - from));
        }
        return read;
    }

private:
    std::map<std::uint64_t, Bytes> parts_;
    std::uint64_t size_ = 0;
};

TEST(PngChunks, FindImageDataPast4GiB) {
    SparseFile file;
    file.Put(0, Join({Signature(), Chunk("IHDR", Header(13, 7))}));
    std::uint64_t offset = FirstImageChunk;
    constexpr std::uint32_t Largest = 0x7FFFFFFF;
    for (int skipped = 0; skipped < 3; ++skipped) {  // 6 GiB of chunks never read: their CRCs are not looked at
        file.Put(offset, {0x7F, 0xFF, 0xFF, 0xFF, 'p', 'r', 'V', 't'});
        offset += 12 + std::uint64_t{Largest};
    }
    ASSERT_GT(offset, std::uint64_t{1} << 32);
    const Bytes& s = Stream();
    file.Put(offset, Join({Chunk("IDAT", Bytes(s.begin(), s.begin() + 3)), Chunk("IDAT", Bytes(s.begin() + 3, s.end())), Iend()}));

    ReadBuffer buffer;
    const png_chunks::Layout layout = png_chunks::ReadLayout(file, buffer);
    EXPECT_EQ(layout.FirstImageChunk, offset);
    EXPECT_EQ(layout.ImageDataBytes, s.size());
    EXPECT_EQ(AllImageData(file, layout, buffer), s);
}

}  // namespace
