#include "ui/utf8.h"

#include <cstdint>
#include <optional>

#include "text/utf8.h"

namespace ui {

namespace {

constexpr char32_t Replacement = 0xFFFD;
// An undecodable byte b of a path is held as the lone low surrogate U+DC00 + b; the
// bytes below 0x80 are always ASCII, so U+DC80 to U+DCFF suffice.
constexpr char32_t EscapedByteBase = 0xDC00;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsEscapedByte(char32_t c) { return c >= EscapedByteBase + 0x80 && c <= EscapedByteBase + 0xFF; }

void AppendWide(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What becomes of a byte that starts no UTF-8 sequence.
enum class Undecodable { Replaced, Escaped };

std::wstring Decode(std::string_view text, Undecodable undecodable) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (const std::optional<char32_t> c = unicode::NextFromUtf8(text, i))
            AppendWide(out, *c);
        else
            AppendWide(out, undecodable == Undecodable::Replaced ? Replacement : EscapedByteBase + lead);
    }
    return out;
}

std::string Encode(std::wstring_view text, Undecodable undecodable) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            const bool high = c >= 0xD800 && c <= 0xDBFF;
            const char32_t next = i + 1 < text.size() ? static_cast<char32_t>(text[i + 1]) & 0xFFFF : 0;
            if (high && next >= 0xDC00 && next <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        if (undecodable == Undecodable::Escaped && IsEscapedByte(c))
            out += static_cast<char>(c - EscapedByteBase);
        else
            AppendUtf8(out, IsSurrogate(c) || c > 0x10FFFF ? Replacement : c);
    }
    return out;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) { return Decode(text, Undecodable::Replaced); }

std::string Utf8FromWide(std::wstring_view text) { return Encode(text, Undecodable::Replaced); }

std::wstring WideFromPosixPath(std::string_view path) { return Decode(path, Undecodable::Escaped); }

std::string PosixPathFromWide(std::wstring_view path) { return Encode(path, Undecodable::Escaped); }

}  // namespace ui
