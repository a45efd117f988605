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

// A POSIX path is bytes, UTF-8 or not (an old archive, a FAT or SMB mount written in
// another character set), and must come back byte for byte. Each byte that is not
// part of UTF-8 becomes a lone low surrogate, U+DC80 to U+DCFF, which no UTF-8 text
// decodes to; PosixPathFromWide turns those back into their bytes. Shown as text
// (Utf8FromWide), such a character reads as U+FFFD.
std::wstring WideFromPosixPath(std::string_view path);
// Other unpaired surrogates, which no path read from the system holds, become U+FFFD.
std::string PosixPathFromWide(std::wstring_view path);

}  // namespace ui
