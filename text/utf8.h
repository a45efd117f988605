#pragma once
// UTF-8 read a character at a time, for the program's text conversions (ui/utf8.h) and
// the PDF writer alike, so that both read the same bytes the same way: only a whole,
// shortest sequence of a character other than a surrogate counts. Pure code on the
// standard library, which a codec may include.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace unicode {

// The character whose sequence starts at `at` in `bytes`, `at` moved past it; nothing
// where no character's sequence starts there, `at` moved one byte on.
inline std::optional<char32_t> NextFromUtf8(std::string_view bytes, std::size_t& at) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && at + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(bytes[at + k]);
        valid = (next & 0xC0) == 0x80;
        c = c << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8 either.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && c >= Smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    at += valid ? length : 1;
    if (!valid) return std::nullopt;
    return c;
}

}  // namespace unicode
