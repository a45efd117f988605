#include "pdf/pdf_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "text/utf8.h"

namespace pdf {

namespace {

// A binary comment on the second line tells file transfers that the file is binary.
constexpr std::string_view Header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

constexpr std::uint32_t CatalogObject = 1;
constexpr std::uint32_t FirstPageNode = 2;  // the root while there is no other node
constexpr std::uint32_t InfoObject = 3;
constexpr std::uint32_t FirstFreeObject = 4;

// Arrays of more than 8,191 elements pass the implementation limits that PDF 1.4
// lists (Annex C): the pages hang from nodes of at most this many kids.
constexpr std::size_t PagesPerNode = 1000;

// PDFDocEncoding's characters from 0x80 to 0x9E (0x9F has none).
constexpr std::array<char32_t, 31> Specials80{
    U'\u2022', U'\u2020', U'\u2021', U'\u2026', U'\u2014', U'\u2013', U'\u0192', U'\u2044',
    U'\u2039', U'\u203A', U'\u2212', U'\u2030', U'\u201E', U'\u201C', U'\u201D', U'\u2018',
    U'\u2019', U'\u201A', U'\u2122', U'\uFB01', U'\uFB02', U'\u0141', U'\u0152', U'\u0160',
    U'\u0178', U'\u017D', U'\u0131', U'\u0142', U'\u0153', U'\u0161', U'\u017E'};
// And from 0x18 to 0x1F: accents standing alone.
constexpr std::array<char32_t, 8> Accents18{U'\u02D8', U'\u02C7', U'\u02C6', U'\u02D9',
                                            U'\u02DD', U'\u02DB', U'\u02DA', U'\u02DC'};

// The byte of PDFDocEncoding for `c`, if it has one.
std::optional<std::uint8_t> PdfDocByte(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || c == U'\t' || c == U'\n' || c == U'\r' || (c >= 0xA1 && c <= 0xFF && c != 0xAD))
        return static_cast<std::uint8_t>(c);
    if (c == U'\u20AC') return std::uint8_t{0xA0};
    for (std::size_t i = 0; i < Specials80.size(); ++i)
        if (Specials80[i] == c) return static_cast<std::uint8_t>(0x80 + i);
    for (std::size_t i = 0; i < Accents18.size(); ++i)
        if (Accents18[i] == c) return static_cast<std::uint8_t>(0x18 + i);
    return std::nullopt;
}

// The code points of UTF-8 text; each byte that does not belong to a whole, shortest
// sequence of a character other than a surrogate counts as U+FFFD.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) text.push_back(unicode::NextFromUtf8(utf8, i).value_or(U'\uFFFD'));
    return text;
}

// A literal string: its bytes, with the delimiters and the backslash escaped and every
// byte outside printable ASCII written in octal, so that the file's text parts stay
// ASCII.
std::string LiteralString(const std::string& bytes) {
    std::string out = "(";
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '(' || byte == ')' || byte == '\\') {
            out += '\\';
            out += ch;
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += ch;
        } else {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        }
    }
    return out + ")";
}

std::string Reference(std::uint32_t object) { return std::to_string(object) + " 0 R"; }

// The ten digits of a cross-reference entry.
std::string TenDigits(std::uint64_t offset) {
    std::string digits = std::to_string(offset);
    return std::string(10 - digits.size(), '0') + digits;
}

}  // namespace

const char* Error::what() const noexcept {
    switch (kind_) {
        case ErrorKind::TooLarge: return "pdf: the file would pass the largest offset of a cross-reference table";
    }
    return "pdf: error";
}

std::string DateText(const Date& date) {
    const int offset = date.UtcOffsetMinutes < 0 ? -date.UtcOffsetMinutes : date.UtcOffsetMinutes;
    char text[32];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", date.Year, date.Month, date.Day,
                  date.Hour, date.Minute, date.Second, date.UtcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return text;
}

std::string TextString(std::string_view utf8) {
    const std::u32string text = CodePoints(utf8);
    std::string bytes;
    for (const char32_t c : text) {
        const std::optional<std::uint8_t> byte = PdfDocByte(c);
        if (!byte) break;
        bytes += static_cast<char>(*byte);
    }
    if (bytes.size() == text.size()) return LiteralString(bytes);

    std::string utf16 = "\xFE\xFF";  // the byte order mark that says UTF-16BE
    const auto put = [&](char32_t unit) {
        utf16 += static_cast<char>(unit >> 8);
        utf16 += static_cast<char>(unit & 0xFF);
    };
    for (const char32_t c : text) {
        if (c < 0x10000) {
            put(c);
        } else {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return LiteralString(utf16);
}

std::string PointsOfPixels(std::uint32_t pixels) {
    // 0.75 point a pixel: whole points and a quarter, a half or three quarters.
    const std::uint64_t quarters = std::uint64_t{pixels} * 3;
    static constexpr std::array<const char*, 4> Fractions{"", ".25", ".5", ".75"};
    return std::to_string(quarters / 4) + Fractions[quarters % 4];
}

Writer::Writer(ByteSink& sink) : sink_(sink), offsets_(FirstFreeObject, 0) {
    Put(Header);
}

std::uint32_t Writer::NewObject() {
    offsets_.push_back(0);
    return static_cast<std::uint32_t>(offsets_.size() - 1);
}

void Writer::StartObject(std::uint32_t number) {
    if (written_ > LargestOffset) throw Error(ErrorKind::TooLarge);
    offsets_[number] = written_;
    Put(std::to_string(number) + " 0 obj\n");
}

void Writer::Put(std::string_view text) {
    pending_ += text;
    written_ += text.size();
}

void Writer::Flush() {
    if (pending_.empty()) return;
    sink_.Write(reinterpret_cast<const std::uint8_t*>(pending_.data()), pending_.size());
    pending_.clear();
}

void Writer::BeginPage(std::uint32_t width, std::uint32_t height, std::uint64_t imageDataBytes) {
    // The page's other objects come after its image data.
    if (written_ > LargestOffset || imageDataBytes > LargestOffset - written_) throw Error(ErrorKind::TooLarge);
    if (pageObjects_.size() % PagesPerNode == 0)
        pageNodes_.push_back(pageObjects_.empty() ? FirstPageNode : NewObject());
    page_ = OpenPage{width, height, NewObject()};
    const std::string columns = std::to_string(width);
    StartObject(page_.image);
    Put("<< /Type /XObject /Subtype /Image /Width " + columns + " /Height " + std::to_string(height) +
        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 "
        "/BitsPerComponent 8 /Columns " + columns + " >> /Length " + std::to_string(imageDataBytes) + " >>\nstream\n");
}

void Writer::ImageData(std::span<const std::uint8_t> piece) {
    if (piece.empty()) return;
    Flush();
    sink_.Write(piece.data(), piece.size());
    written_ += piece.size();
}

void Writer::EndPage() {
    Put("\nendstream\nendobj\n");
    const std::uint32_t contents = NewObject();
    const std::string width = PointsOfPixels(page_.width), height = PointsOfPixels(page_.height);
    const std::string drawing = "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q";
    StartObject(contents);
    Put("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "\nendstream\nendobj\n");
    const std::uint32_t page = NewObject();
    StartObject(page);
    Put("<< /Type /Page /Parent " + Reference(pageNodes_.back()) + " /MediaBox [0 0 " + width + " " + height +
        "] /Resources << /XObject << /Im0 " + Reference(page_.image) + " >> >> /Contents " + Reference(contents) +
        " >>\nendobj\n");
    pageObjects_.push_back(page);
}

std::uint32_t Writer::WritePageTree() {
    // One node is the root itself.
    const bool rootAbove = pageNodes_.size() > 1;
    const std::uint32_t root = rootAbove ? NewObject() : pageNodes_.front();
    for (std::size_t node = 0; node < pageNodes_.size(); ++node) {
        const std::size_t first = node * PagesPerNode;
        const std::size_t last = std::min(pageObjects_.size(), first + PagesPerNode);
        StartObject(pageNodes_[node]);
        Put("<< /Type /Pages");
        if (rootAbove) Put(" /Parent " + Reference(root));
        PutReferences(" /Kids [", std::span(pageObjects_).subspan(first, last - first));
        Put(" /Count " + std::to_string(last - first) + " >>\nendobj\n");
    }
    if (!rootAbove) return root;
    StartObject(root);
    Put("<< /Type /Pages");
    PutReferences(" /Kids [", pageNodes_);
    Put(" /Count " + std::to_string(pageObjects_.size()) + " >>\nendobj\n");
    return root;
}

void Writer::PutReferences(std::string_view before, std::span<const std::uint32_t> objects) {
    Put(before);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i > 0) Put(" ");
        Put(Reference(objects[i]));
    }
    Put("]");
}

void Writer::Finish(const DocumentInfo& info) {
    const std::uint32_t root = WritePageTree();
    StartObject(CatalogObject);
    Put("<< /Type /Catalog /Pages " + Reference(root) + " >>\nendobj\n");
    StartObject(InfoObject);
    Put("<< /Title " + TextString(info.TitleUtf8) + " /Producer " + TextString(info.ProducerUtf8) +
        " /CreationDate " + LiteralString(DateText(info.CreationDate)) + " >>\nendobj\n");

    const std::uint64_t table = written_;
    Put("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f\r\n");
    for (std::size_t object = 1; object < offsets_.size(); ++object) {
        Put(TenDigits(offsets_[object]) + " 00000 n\r\n");
        if (pending_.size() >= 64 * 1024) Flush();
    }
    Put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + Reference(CatalogObject) + " /Info " +
        Reference(InfoObject) + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
    Flush();
}

}  // namespace pdf
