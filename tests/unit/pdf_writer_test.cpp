// The PDF writer: page sizes, dates and text strings, the file's objects and its
// cross-reference table, the page tree, files past 4 GiB (counted, not written, so
// that the 32-bit program runs it too) and the bound of the table's ten digits; and
// the PDF's name. It needs no window layer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/pdf_naming.h"
#include "pdf/pdf_writer.h"
#include "pdf_reading.h"
#include "png_file_builder.h"

namespace {

using pngfile::Bytes;

// The results are exact decimals with trailing zeros dropped: 4 gives "3" and 137 gives "102.75".
// The largest 32-bit signed width, 2147483647, still comes out exact at 1610612735.25.
TEST(PointsOfPixels, AreThreeQuartersOfAPointEachExactly) {
    const std::map<std::uint32_t, std::string> cases{
        {1, "0.75"},   {2, "1.5"},     {3, "2.25"},    {4, "3"},
        {137, "102.75"}, {1080, "810"}, {1920, "1440"}, {2147483647, "1610612735.25"},
    };
    for (const auto& [pixels, points] : cases) EXPECT_EQ(pdf::PointsOfPixels(pixels), points) << pixels;
}

// The last field is the offset from UTC in minutes, written as hours and minutes: 60 gives
// +01'00', -300 gives -05'00', 330 gives +05'30' and -570 gives -09'30'. A zero offset is written
// +00'00'.
TEST(DateText, IsPdfsDateWithTheOffsetFromUtc) {
    const std::vector<std::pair<pdf::Date, std::string>> cases{
        {{2024, 1, 31, 15, 45, 7, 60}, "D:20240131154507+01'00'"},
        {{2024, 7, 1, 9, 5, 0, 120}, "D:20240701090500+02'00'"},
        {{1999, 12, 31, 23, 59, 59, 0}, "D:19991231235959+00'00'"},
        {{2025, 3, 9, 0, 0, 0, -300}, "D:20250309000000-05'00'"},
        {{2025, 3, 9, 12, 30, 0, 330}, "D:20250309123000+05'30'"},
        {{2025, 3, 9, 12, 30, 0, -570}, "D:20250309123000-09'30'"},
    };
    for (const auto& [date, text] : cases) EXPECT_EQ(pdf::DateText(date), text);
}

// Results are literal strings in parentheses, with bytes from 128 up written as octal escapes. A
// UTF-16 string starts with \376\377, the big-endian byte order mark, and a character beyond the
// BMP such as the emoji takes a surrogate pair.
TEST(TextString, IsPdfDocEncodingWhereItCanAndUtf16Elsewhere) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Orbalise", "(Orbalise)"},
        // The en dash is 0x85 in PDFDocEncoding, Latin-1 letters keep their codes.
        {"Orbalise \u2013 Cours", "(Orbalise \\205 Cours)"},
        {"Orbalise \u2013 R\u00e9union d\u2019\u00e9t\u00e9", "(Orbalise \\205 R\\351union d\\220\\351t\\351)"},
        {"\u20ac \u2212 \u0153 \u02dc", "(\\240 \\212 \\234 \\037)"},
        // Delimiters and the backslash are escaped; control characters go in octal.
        {"a(b)c\\d", "(a\\(b\\)c\\\\d)"},
        {"tab\there", "(tab\\011here)"},
        // A character that PDFDocEncoding lacks makes the whole string UTF-16BE.
        {"\u8b1b\u7fa9", "(\\376\\377\\213\\033\\177\\251)"},
        {"a \u00ad", "(\\376\\377\\000a\\000 \\000\\255)"},
        {"\U0001F600", "(\\376\\377\\330=\\336\\000)"},
        // Bytes that are not UTF-8 are U+FFFD, which only UTF-16 has.
        {"x\xff", "(\\376\\377\\000x\\377\\375)"},
        {"\xc3", "(\\376\\377\\377\\375)"},
        {"\xed\xa0\x80", "(\\376\\377\\377\\375\\377\\375\\377\\375)"},  // a surrogate, encoded
        {"\xc0\xaf", "(\\376\\377\\377\\375\\377\\375)"},                // an overlong slash
    };
    // Streams the expected literal so that a failure names its case.
    for (const auto& [utf8, literal] : cases) EXPECT_EQ(pdf::TextString(utf8), literal) << literal;
}

TEST(CapturesPdfName, NamesTheFirstAndLastNumbersAndCountsCopies) {
    // A copy number of 1 adds no suffix, while 2 and above append " (n)" before the extension.
    EXPECT_EQ(pdf::CapturesPdfName(1, 42, 1), L"Captures1-42.pdf");
    EXPECT_EQ(pdf::CapturesPdfName(7, 7, 1), L"Captures7-7.pdf");
    EXPECT_EQ(pdf::CapturesPdfName(1, 42, 2), L"Captures1-42 (2).pdf");
    EXPECT_EQ(pdf::CapturesPdfName(3, 2147483647, 10), L"Captures3-2147483647 (10).pdf");
}

class StringSink : public pdf::ByteSink {
public:
    // Keeps every byte in memory, which suits the small files of most tests.
    void Write(const std::uint8_t* data, std::size_t size) override { bytes.append(reinterpret_cast<const char*>(data), size); }
    std::string bytes;
};

struct Picture {
    std::uint32_t width, height;
    // Already compressed image data, which the writer must copy unchanged.
    Bytes stream;
};

// The pictures' streams handed on in pieces of `piece` bytes, as a reader would.
std::string PdfOf(const std::vector<Picture>& pictures, std::size_t piece = 1000) {
    // BeginPage announces the stream's length before any of its data. The last piece is shorter:
    // 2500 bytes in pieces of 1000 go as 1000, 1000 and 500.
    StringSink sink;
    pdf::Writer writer(sink);
    for (const Picture& picture : pictures) {
        writer.BeginPage(picture.width, picture.height, picture.stream.size());
        for (std::size_t at = 0; at < picture.stream.size(); at += piece)
            writer.ImageData(std::span(picture.stream).subspan(at, std::min(piece, picture.stream.size() - at)));
        writer.EndPage();
    }
    writer.Finish(pdf::DocumentInfo{"Orbalise \u2013 Cours", "Orbalise", {2024, 1, 31, 15, 45, 7, 60}});
    EXPECT_EQ(writer.Pages(), pictures.size());
    // What the writer counts must match what the sink received.
    EXPECT_EQ(writer.BytesWritten(), sink.bytes.size());
    return sink.bytes;
}

TEST(PdfWriter, WritesOnePageAPictureWithItsImageDataAsItIs) {
    const std::vector<Picture> pictures{{13, 7, pngfile::ImageStream(13, 7)},
                                        {1, 1, pngfile::ImageStream(1, 1)},
                                        {641, 479, pngfile::ImageStream(641, 479, 2)}};
    const std::string file = PdfOf(pictures);
    // The header line is followed by a comment line of four bytes from 128 up, checked below, and
    // then a newline.
    ASSERT_TRUE(file.starts_with("%PDF-1.4\n%"));
    for (std::size_t i = 10; i < 14; ++i) EXPECT_GE(static_cast<unsigned char>(file[i]), 128u);  // binary
    EXPECT_EQ(file[14], '\n');

    const pdftest::Pdf pdf = pdftest::Read(pdftest::ViewOf(file));
    const std::vector<std::uint32_t> pages = pdf.Pages();
    ASSERT_EQ(pages.size(), pictures.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const Picture& picture = pictures[i];
        const std::string width = std::to_string(picture.width), height = std::to_string(picture.height);
        const std::string w = pdf::PointsOfPixels(picture.width), h = pdf::PointsOfPixels(picture.height);
        const std::string page = pdf.Dictionary(pages[i]);
        EXPECT_NE(page.find("/MediaBox [0 0 " + w + " " + h + "]"), std::string::npos) << page;
        // The cm operator scales the unit square to w × h points, so /Im0 fills the whole page.
        EXPECT_EQ(pdf.Stream(pdftest::Referenced(page, "/Contents")), "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q");
        // The image is found through the /Im0 reference on the page.
        const std::uint32_t image = pdftest::Referenced(page, "/Im0");
        EXPECT_EQ(pdf.Dictionary(image),
                  "<< /Type /XObject /Subtype /Image /Width " + width + " /Height " + height +
                      " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 "
                      "/Colors 3 /BitsPerComponent 8 /Columns " + width + " >> /Length " +
                      std::to_string(picture.stream.size()) + " >>");
        EXPECT_EQ(pdf.Stream(image), std::string(picture.stream.begin(), picture.stream.end()));
    }
    EXPECT_EQ(pdf.Dictionary(pdftest::Referenced(pdf.trailer, "/Info")),
              "<< /Title (Orbalise \\205 Cours) /Producer (Orbalise) /CreationDate (D:20240131154507+01'00') >>");
}

// Up to 1000 pages hang directly from the root. Beyond that the root holds nodes of at most 1000
// pages each, so 1001 pages give 2 kids and 2500 give 3.
TEST(PdfWriter, HangsPagesFromNodesOfAThousandAtMost) {
    const Picture tiny{1, 1, pngfile::ImageStream(1, 1)};
    for (const std::size_t count : {std::size_t{1000}, std::size_t{1001}, std::size_t{2500}}) {
        SCOPED_TRACE(count);
        const std::string file = PdfOf(std::vector<Picture>(count, tiny));
        const pdftest::Pdf pdf = pdftest::Read(pdftest::ViewOf(file));
        EXPECT_EQ(pdf.Pages().size(), count);  // every /Parent and /Count checked on the way
        const std::uint32_t root = pdftest::Referenced(pdf.Dictionary(pdftest::Referenced(pdf.trailer, "/Root")), "/Pages");
        const std::vector<std::uint32_t> kids = pdftest::ReferencesIn(pdf.Dictionary(root), "/Kids");
        EXPECT_EQ(kids.size(), count <= 1000 ? count : (count + 999) / 1000);
    }
}

// Counts what is written and keeps only the pieces that are not image data, with
// their offsets: a file past 4 GiB without 4 GiB of memory or disk.
class CountingSink : public pdf::ByteSink {
public:
    // Writes of exactly 1 MiB are taken as image data and dropped; any write of another size is
    // kept under its offset. The writer's other output is thus kept even in a file of more than 5
    // GiB.
    static constexpr std::size_t ImagePiece = 1 << 20;
    void Write(const std::uint8_t* data, std::size_t size) override {
        if (size != ImagePiece) kept[written] = std::string(reinterpret_cast<const char*>(data), size);
        written += size;
    }
    pdftest::FileView View() const {
        // The lambda captures `this`, so the sink must outlive the view. Kept pieces come back as
        // written, dropped image data as zeros, and reads stop at `written`.
        return {written, [this](std::uint64_t offset, std::size_t size) {
                    std::string bytes;
                    for (std::uint64_t at = offset; at < offset + size && at < written;) {
                        // upper_bound and one step back give the last kept piece that starts at or
                        // before `at`. If there is none, the read stops there.
                        auto piece = kept.upper_bound(at);
                        if (piece == kept.begin()) break;
                        --piece;
                        const std::uint64_t end = piece->first + piece->second.size();
                        // Past the piece's end means inside dropped data. It yields zeros up to
                        // the next kept piece, or the file's end, or the request's end, whichever
                        // is first.
                        if (at >= end) {  // image data, thrown away: zeros
                            const std::uint64_t next = std::next(piece) == kept.end() ? written : std::next(piece)->first;
                            const std::uint64_t zeros = std::min(next, offset + size) - at;
                            bytes.append(static_cast<std::size_t>(zeros), '\0');
                            at += zeros;
                            continue;
                        }
                        // Inside a kept piece, copy up to that piece's end or the request's end.
                        const std::size_t from = static_cast<std::size_t>(at - piece->first);
                        const std::size_t count = static_cast<std::size_t>(std::min(end, offset + size) - at);
                        bytes += piece->second.substr(from, count);
                        at += count;
                    }
                    return bytes;
                }};
    }
    std::map<std::uint64_t, std::string> kept;
    std::uint64_t written = 0;
};

void FeedImageData(pdf::Writer& writer, std::uint64_t bytes) {
    static const Bytes piece(CountingSink::ImagePiece, 0);
    // Feeds only whole 1 MiB pieces, so callers pass multiples of that size: 5 GiB takes 5120
    // pieces.
    for (std::uint64_t at = 0; at < bytes; at += piece.size()) writer.ImageData(piece);
}

TEST(PdfWriter, CountsOffsetsPast4GiB) {
    const Bytes small = pngfile::ImageStream(13, 7);
    // 5 GiB of image data on the middle page puts the last page's objects and the table past 4
    // GiB, so their offsets need more than 32 bits. Read checks every one of them through the
    // view.
    constexpr std::uint64_t Huge = std::uint64_t{5} << 30;
    CountingSink sink;
    pdf::Writer writer(sink);
    writer.BeginPage(13, 7, small.size());
    writer.ImageData(small);
    writer.EndPage();
    writer.BeginPage(65536, 32768, Huge);
    FeedImageData(writer, Huge);
    writer.EndPage();
    writer.BeginPage(13, 7, small.size());
    writer.ImageData(small);
    writer.EndPage();
    writer.Finish(pdf::DocumentInfo{"t", "p", {}});
    EXPECT_GT(sink.written, Huge);
    EXPECT_EQ(writer.BytesWritten(), sink.written);

    const pdftest::Pdf pdf = pdftest::Read(sink.View());  // each object where the table says
    const std::vector<std::uint32_t> pages = pdf.Pages();
    ASSERT_EQ(pages.size(), 3u);
    const std::uint32_t hugeImage = pdftest::Referenced(pdf.Dictionary(pages[1]), "/Im0");
    // The length is written in full as a 64-bit decimal number.
    EXPECT_EQ(pdftest::Value(pdf.Dictionary(hugeImage), "/Length"), std::to_string(Huge));
    EXPECT_GT(pdf.objects.at(pages[2]), std::uint64_t{1} << 32);
    EXPECT_GT(pdf.tableOffset, Huge);
    const std::uint32_t lastImage = pdftest::Referenced(pdf.Dictionary(pages[2]), "/Im0");
    // The small image after the huge one is read back from the kept pieces, which shows its offset
    // is right.
    EXPECT_EQ(pdf.Stream(lastImage), std::string(small.begin(), small.end()));
}

TEST(PdfWriter, RefusesObjectsPastWhatTheTableCanPointAt) {
    {
        // Known before anything of the page is written.
        CountingSink sink;
        pdf::Writer writer(sink);
        const std::uint64_t before = writer.BytesWritten();
        try {
            // One byte more than the room left is refused at BeginPage. An unchanged BytesWritten
            // shows that no part of the page was written.
            writer.BeginPage(100, 100, pdf::LargestOffset - before + 1);
            ADD_FAILURE() << "no error";
        } catch (const pdf::Error& error) {
            EXPECT_EQ(error.Kind(), pdf::ErrorKind::TooLarge);
        }
        EXPECT_EQ(writer.BytesWritten(), before);
    }
    {
        // The page's image data fits, the objects after it would not.
        CountingSink sink;
        pdf::Writer writer(sink);
        // The data is rounded down to whole pieces, and the tail makes the image data end exactly
        // 100 bytes short of LargestOffset. The test expects the objects after the data to need
        // more room than that.
        const std::uint64_t data = (pdf::LargestOffset - 100) / CountingSink::ImagePiece * CountingSink::ImagePiece;
        const Bytes tail(static_cast<std::size_t>(pdf::LargestOffset - 100 - data), 0);
        writer.BeginPage(100, 100, data + tail.size());
        FeedImageData(writer, data);
        writer.ImageData(tail);
        try {
            writer.EndPage();
            ADD_FAILURE() << "no error";
        } catch (const pdf::Error& error) {
            EXPECT_EQ(error.Kind(), pdf::ErrorKind::TooLarge);
        }
    }
    {
        // Up to the bound itself is fine.
        CountingSink sink;
        pdf::Writer writer(sink);
        // With 1000 bytes of room, the rest of the page, the table and the trailer are expected to
        // fit. Read then checks every offset against the bound.
        const std::uint64_t data = (pdf::LargestOffset - 1000) / CountingSink::ImagePiece * CountingSink::ImagePiece;
        writer.BeginPage(100, 100, data);
        FeedImageData(writer, data);
        writer.EndPage();
        writer.Finish(pdf::DocumentInfo{"t", "p", {}});
        EXPECT_EQ(pdftest::Read(sink.View()).Pages().size(), 1u);
    }
}

}  // namespace
