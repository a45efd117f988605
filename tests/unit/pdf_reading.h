#pragma once
// An independent reading of the PDF files the program writes, as far as the tests
// need: the cross-reference table checked against every object, the objects'
// dictionaries and streams, the page tree. It reads through a view, so that a file
// too large for memory (past 4 GiB, its image data thrown away) is read all the same.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pdftest {

// The bytes of a file: Read gives `size` bytes from `offset` on, fewer past its end.
struct FileView {
    std::uint64_t size;
    std::function<std::string(std::uint64_t offset, std::size_t size)> Read;
};
FileView ViewOf(const std::string& bytes);

struct Pdf {
    FileView file;
    // Offsets of the objects in use, by number, from the cross-reference table.
    std::map<std::uint32_t, std::uint64_t> objects;
    std::uint64_t tableOffset;
    std::string trailer;

    // The object's dictionary, from "<<" to its ">>", or its whole value.
    std::string Dictionary(std::uint32_t object) const;
    // The stream's data, as long as its dictionary's /Length says.
    std::string Stream(std::uint32_t object) const;
    // The page objects in the page tree's order, from the catalog down.
    std::vector<std::uint32_t> Pages() const;
};

// Checks that the file ends with startxref and %%EOF, that the table there has the
// entries of exactly 20 bytes it announces, and that each object in use starts at
// its offset with "N 0 obj"; throws std::runtime_error saying what is wrong.
Pdf Read(FileView file);

// The value that follows `key` ("/Length") in a dictionary, up to the next space,
// "/" or ">>"; a reference "N 0 R" whole.
std::string Value(std::string_view dictionary, std::string_view key);
// The object number of a reference value "N 0 R".
std::uint32_t Referenced(std::string_view dictionary, std::string_view key);
// The object numbers of an array of references, such as /Kids.
std::vector<std::uint32_t> ReferencesIn(std::string_view dictionary, std::string_view key);

}  // namespace pdftest
