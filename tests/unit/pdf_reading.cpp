/*
 * Reads a PDF in the exact layout the program's writer uses and checks it strictly on the way.
 * Read takes the startxref number from the file's last 64 bytes, parses the cross-reference table
 * found there, confirms that each entry points at its own "N 0 obj\n" header and that the
 * trailer's /Size matches the table. The resulting Pdf keeps the view, the object offsets and the
 * trailer text, which Dictionary, Stream and Pages use to read objects on demand. Value,
 * Referenced and ReferencesIn parse dictionary text by plain string searches that expect single
 * spaces between tokens. Any mismatch throws std::runtime_error through Fail.
 */
#include "pdf_reading.h"

#include <stdexcept>

namespace pdftest {

namespace {

// Marked noreturn so that callers can write `if (bad) Fail(...)` with no code after it for that
// case.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Accepts decimal digits only, with no sign or spaces. Leading zeros are fine, so the table's
// ten-digit field "0000012345" gives 12345.
std::uint64_t Number(std::string_view text) {
    if (text.empty()) Fail("no number");
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') Fail("not a number: " + std::string(text));
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

FileView ViewOf(const std::string& bytes) {
    // The lambda holds `bytes` by reference, so the string must outlive the view and any Pdf built
    // on it. An offset at or past the end gives an empty string, and substr clips a read that runs
    // past the end.
    return FileView{bytes.size(), [&bytes](std::uint64_t offset, std::size_t size) {
                        return offset >= bytes.size() ? std::string() : bytes.substr(static_cast<std::size_t>(offset), size);
                    }};
}

Pdf Read(FileView file) {
    Pdf pdf{file, {}, 0, {}};
    // The last 64 bytes, or the whole file when it is smaller than that.
    const std::uint64_t tailStart = file.size > 64 ? file.size - 64 : 0;
    const std::string tail = file.Read(tailStart, 64);
    // rfind takes the last startxref, and the file must end with exactly "\n%%EOF\n".
    const std::size_t startxref = tail.rfind("startxref\n");
    if (startxref == std::string::npos || !tail.ends_with("\n%%EOF\n")) Fail("no startxref and %%EOF at the end");
    // 10 is the length of "startxref\n"; the offset is the text up to the next newline.
    const std::size_t numberStart = startxref + 10;
    pdf.tableOffset = Number(tail.substr(numberStart, tail.find('\n', numberStart) - numberStart));

    const std::string head = file.Read(pdf.tableOffset, 64);
    // The table must begin at object 0. "xref\n0 " is 7 bytes, so the object count starts at index
    // 7.
    if (!head.starts_with("xref\n0 ")) Fail("no cross-reference table at startxref");
    const std::size_t countEnd = head.find('\n', 7);
    const std::uint64_t count = Number(head.substr(7, countEnd - 7));
    // For example, a head of "xref\n0 4\n" gives countEnd 8 and count 4, so the entries start at
    // tableOffset + 9.
    const std::uint64_t entries = pdf.tableOffset + countEnd + 1;
    const std::string table = file.Read(entries, static_cast<std::size_t>(count * 20));
    if (table.size() != count * 20) Fail("the table is cut short");
    if (table.substr(0, 20) != "0000000000 65535 f\r\n") Fail("object 0 is not the head of the free list");
    // Every object from 1 on must be in use with generation 0. The last ten bytes of its entry
    // must be " 00000 n\r\n", and its header must sit at the offset in the first ten.
    for (std::uint32_t object = 1; object < count; ++object) {
        const std::string entry = table.substr(object * 20, 20);
        if (entry.substr(10, 10) != " 00000 n\r\n") Fail("entry " + std::to_string(object) + ": " + entry);
        const std::uint64_t offset = Number(entry.substr(0, 10));
        const std::string expected = std::to_string(object) + " 0 obj\n";
        if (file.Read(offset, expected.size()) != expected)
            Fail("object " + std::to_string(object) + " is not at " + std::to_string(offset));
        pdf.objects[object] = offset;
    }
    // The trailer directly follows the table. Its text runs from "<<" (8 bytes after "trailer\n")
    // through the ">>" that precedes startxref.
    const std::string trailer = file.Read(entries + count * 20, 256);
    if (!trailer.starts_with("trailer\n<<")) Fail("no trailer after the table");
    pdf.trailer = trailer.substr(8, trailer.find(">>\nstartxref") + 2 - 8);
    // /Size counts every table entry, object 0 included.
    if (Number(Value(pdf.trailer, "/Size")) != count) Fail("the trailer's /Size is not the table's");
    return pdf;
}

std::string Pdf::Dictionary(std::uint32_t object) const {
    const std::string header = std::to_string(object) + " 0 obj\n";
    // Reads at most 64 KiB after the header. The text is cut at "\nstream\n" when that comes
    // before "\nendobj", so a stream object yields only its dictionary.
    const std::string text = file.Read(objects.at(object) + header.size(), 64 * 1024);
    const std::size_t end = text.find("\nstream\n") != std::string::npos && text.find("\nstream\n") < text.find("\nendobj")
                                ? text.find("\nstream\n")
                                : text.find("\nendobj");
    return text.substr(0, end);
}

std::string Pdf::Stream(std::uint32_t object) const {
    const std::string dictionary = Dictionary(object);
    // The header is the object number's digits plus " 0 obj\n" (7 bytes), and the data begins
    // after the dictionary and "\nstream\n" (8 bytes). For object 12 that is 9 + dictionary size +
    // 8 past the object's offset.
    const std::uint64_t start = objects.at(object) + std::to_string(object).size() + 7 + dictionary.size() + 8;
    const std::uint64_t length = Number(Value(dictionary, "/Length"));
    // The 18 bytes right after the data must close the stream and the object, which proves
    // /Length.
    if (file.Read(start + length, 18) != "\nendstream\nendobj\n") Fail("the stream's /Length is not its length");
    return file.Read(start, static_cast<std::size_t>(length));
}

std::vector<std::uint32_t> Pdf::Pages() const {
    std::vector<std::uint32_t> pages;
    // Depth-first, so pages come out in the tree's order. A parent of 0 marks the root, since
    // object 0 is never in use.
    const std::function<void(std::uint32_t, std::uint32_t)> walk = [&](std::uint32_t node, std::uint32_t parent) {
        const std::string dictionary = Dictionary(node);
        if (parent != 0 && Referenced(dictionary, "/Parent") != parent) Fail("a node's /Parent is not its parent");
        if (Value(dictionary, "/Type") == "/Page") {
            pages.push_back(node);
            return;
        }
        // `before` limits the /Count check to the pages gathered under this node, nested nodes
        // included.
        const std::size_t before = pages.size();
        for (const std::uint32_t kid : ReferencesIn(dictionary, "/Kids")) walk(kid, node);
        if (Number(Value(dictionary, "/Count")) != pages.size() - before) Fail("a node's /Count is not its pages'");
    };
    const std::uint32_t catalog = Referenced(trailer, "/Root");
    const std::string root = Dictionary(catalog);
    if (Value(root, "/Type") != "/Catalog") Fail("/Root is no catalog");
    const std::uint32_t tree = Referenced(root, "/Pages");
    // Value returns "" for a key that is absent, so an empty value means the root has no /Parent.
    if (Value(Dictionary(tree), "/Parent") != "") Fail("the page tree's root has a parent");
    walk(tree, 0);
    return pages;
}

std::string Value(std::string_view dictionary, std::string_view key) {
    // A match followed by anything other than a space is skipped, so looking up /Length passes
    // over "/Length1 5".
    std::size_t at = 0;
    // The key itself, not a longer name that starts with it.
    do {
        at = dictionary.find(key, at);
        if (at == std::string_view::npos) return "";
        at += key.size();
    } while (at < dictionary.size() && dictionary[at] != ' ');
    const std::size_t start = at + 1;
    // `end` starts one past `start`, so a name value such as "/Page" is not cut at its own slash.
    // For "/Type /Page /Parent 3 0 R >>", /Type gives "/Page".
    std::size_t end = start + 1;
    while (end < dictionary.size() && dictionary[end] != ' ' && dictionary[end] != '/' && dictionary.substr(end, 2) != ">>")
        ++end;
    // The scan stops after N. When " 0 R" follows, the reference is returned whole: /Parent above
    // gives "3 0 R".
    if (dictionary.substr(end, 4) == " 0 R") end += 4;
    return std::string(dictionary.substr(start, end - start));
}

std::uint32_t Referenced(std::string_view dictionary, std::string_view key) {
    const std::string value = Value(dictionary, key);
    // An absent key gives "", which fails here as well.
    if (!value.ends_with(" 0 R")) Fail(std::string(key) + " is no reference: " + value);
    return static_cast<std::uint32_t>(Number(value.substr(0, value.size() - 4)));
}

std::vector<std::uint32_t> ReferencesIn(std::string_view dictionary, std::string_view key) {
    const std::size_t open = dictionary.find(std::string(key) + " [");
    if (open == std::string_view::npos) Fail("no array " + std::string(key));
    // Skips the key and " [". For "[4 0 R 5 0 R]", the items are "4 0 R 5 0 R": 4 at index 0, then
    // index 6 gives 5, then index 12 ends the loop. Each step of 5 skips " 0 R" and the separating
    // space.
    const std::size_t start = open + key.size() + 2;
    const std::string_view items = dictionary.substr(start, dictionary.find(']', start) - start);
    std::vector<std::uint32_t> objects;
    for (std::size_t at = 0; at < items.size();) {
        const std::size_t space = items.find(' ', at);
        objects.push_back(static_cast<std::uint32_t>(Number(items.substr(at, space - at))));
        if (items.substr(space, 4) != " 0 R") Fail("not a reference in " + std::string(key));
        at = space + 5;
    }
    return objects;
}

}  // namespace pdftest
