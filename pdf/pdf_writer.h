#pragma once
// Writes a PDF 1.4 file of pictures, one page each, the page the picture's size at
// 96 dots per inch (0.75 point a pixel) and the picture filling it. A picture comes as
// PNG's image data (the zlib stream of rows each led by its filter type byte, 8-bit
// red, green and blue samples), which a PDF image takes as it is with a PNG predictor
// (Predictor 15: each row carries its own filter type); the writer copies it, piece by
// piece, and holds no page in memory.
//
// The file: the header with a comment of binary bytes; for each page an image
// XObject, its content stream and the page object; then the page tree, the catalog,
// the document information, the cross-reference table and the trailer. Offsets are
// counted in 64 bits, in the 32-bit program too; the table's ten digits hold offsets
// up to LargestOffset, and a file that would need more is refused (TooLarge) before
// anything is written past it.
//
// It knows nothing of windows or of the program's messages: it reports its own kinds
// of error.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

namespace pdf {

// The furthest offset that a cross-reference table's ten digits can give.
constexpr std::uint64_t LargestOffset = 9'999'999'999;

enum class ErrorKind {
    TooLarge,  // an object would start past LargestOffset
};

class Error : public std::exception {
public:
    explicit Error(ErrorKind kind) : kind_(kind) {}
    ErrorKind Kind() const { return kind_; }
    const char* what() const noexcept override;

private:
    ErrorKind kind_;
};

// Receives the file's bytes in order. Write reports a failure by throwing.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
};

// A moment in local time, with how far local time is ahead of UTC.
struct Date {
    int Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    int UtcOffsetMinutes = 0;
};

// "D:YYYYMMDDHHmmSS+HH'mm'", as PDF writes dates.
std::string DateText(const Date& date);

// A text string of a PDF, as it stands in the file: in PDFDocEncoding where that
// holds every character of `utf8`, else in UTF-16BE after its byte order mark.
// Bytes that are not UTF-8 count as U+FFFD.
std::string TextString(std::string_view utf8);

// A page's width or height in points: the pixels at 96 dots per inch, exactly.
std::string PointsOfPixels(std::uint32_t pixels);

struct DocumentInfo {
    std::string TitleUtf8;
    std::string ProducerUtf8;
    Date CreationDate;
};

class Writer {
public:
    // Writes the header.
    explicit Writer(ByteSink& sink);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts a page of a width × height picture whose image data is `imageDataBytes`
    // long: exactly that many bytes must follow through ImageData, then EndPage.
    // Throws TooLarge when the page would take the file past LargestOffset.
    void BeginPage(std::uint32_t width, std::uint32_t height, std::uint64_t imageDataBytes);
    void ImageData(std::span<const std::uint8_t> piece);
    void EndPage();
    // The page tree, the catalog, the document information, the cross-reference
    // table and the trailer. At least one page must have been written.
    void Finish(const DocumentInfo& info);

    std::size_t Pages() const { return pageObjects_.size(); }
    std::uint64_t BytesWritten() const { return written_; }

private:
    std::uint32_t NewObject();
    // Starts object `number` here; throws TooLarge past LargestOffset.
    void StartObject(std::uint32_t number);
    // Text is gathered and written in one piece before the next image data.
    void Put(std::string_view text);
    void Flush();
    // The root's object number.
    std::uint32_t WritePageTree();
    // An array of references to `objects`, after `before`.
    void PutReferences(std::string_view before, std::span<const std::uint32_t> objects);

    ByteSink& sink_;
    std::string pending_;
    std::uint64_t written_ = 0;  // flushed and pending
    // Each object's offset, by number; 0 for object 0, which is never used.
    std::vector<std::uint64_t> offsets_;
    std::vector<std::uint32_t> pageObjects_;
    std::vector<std::uint32_t> pageNodes_;  // the page tree's nodes below the root
    struct OpenPage {
        std::uint32_t width, height;
        std::uint32_t image;
    };
    OpenPage page_{};
};

}  // namespace pdf
