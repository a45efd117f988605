#pragma once
// Text between the program's wide strings (UTF-16 on Windows, UTF-32 elsewhere) and
// the UTF-8 that system messages, libraries and file names on POSIX systems use.

#include <string>
#include <string_view>

namespace ui {

// Bytes that are not UTF-8 become U+FFFD each, so that no text is ever lost whole.
std::wstring WideFromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace ui
