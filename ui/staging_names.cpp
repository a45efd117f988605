// The names of staged files, and what they say of their writer.
#include "ui/staging_names.h"

#include <array>

namespace ui {

namespace {

constexpr std::wstring_view Prefix = L"orbalise-";
constexpr std::wstring_view Extension = L".tmp";
constexpr wchar_t Separator = L'-';
// The digits of each field, in order: Computer, Boot, Process, Started, the unique part.
constexpr std::array<std::size_t, 5> FieldDigits{8, 8, 8, 16, 8};
constexpr wchar_t Digits[] = L"0123456789ABCDEF";

void AppendHex(std::wstring& text, std::uint64_t value, std::size_t digits) {
    for (std::size_t shift = digits * 4; shift > 0; shift -= 4) text += Digits[(value >> (shift - 4)) & 0xF];
}

std::optional<unsigned> DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return static_cast<unsigned>(c - L'0');
    if (c >= L'A' && c <= L'F') return static_cast<unsigned>(c - L'A' + 10);
    return std::nullopt;
}

std::optional<std::uint64_t> ParseHex(std::wstring_view text) {
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        const std::optional<unsigned> digit = DigitValue(c);
        if (!digit) return std::nullopt;
        value = value << 4 | *digit;
    }
    return value;
}

constexpr std::size_t NameLength() {
    std::size_t length = Prefix.size() + Extension.size() + FieldDigits.size() - 1;
    for (const std::size_t digits : FieldDigits) length += digits;
    return length;
}

}  // namespace

std::wstring StagedFileName(const ProcessIdentity& writer, std::uint32_t unique) {
    const std::array<std::uint64_t, 5> fields{writer.Computer, writer.Boot, writer.Process, writer.Started, unique};
    std::wstring name(Prefix);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) name += Separator;
        AppendHex(name, fields[i], FieldDigits[i]);
    }
    return name + std::wstring(Extension);
}

std::optional<ProcessIdentity> StagedFileWriter(std::wstring_view name) {
    if (name.size() != NameLength() || !name.starts_with(Prefix) || !name.ends_with(Extension)) return std::nullopt;
    name.remove_prefix(Prefix.size());
    std::array<std::uint64_t, 5> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            if (name.front() != Separator) return std::nullopt;
            name.remove_prefix(1);
        }
        const std::optional<std::uint64_t> value = ParseHex(name.substr(0, FieldDigits[i]));
        if (!value) return std::nullopt;
        fields[i] = *value;
        name.remove_prefix(FieldDigits[i]);
    }
    return ProcessIdentity{static_cast<std::uint32_t>(fields[0]), static_cast<std::uint32_t>(fields[1]),
                           static_cast<std::uint32_t>(fields[2]), fields[3]};
}

WriterRan WhereWriterRan(const ProcessIdentity& writer, const ProcessIdentity& self) {
    if (writer.Computer != self.Computer || writer.Started == 0) return WriterRan::Elsewhere;
    return writer.Boot == self.Boot ? WriterRan::SinceThisStart : WriterRan::BeforeThisStart;
}

std::uint32_t IdentityDigest(std::string_view text) {
    std::uint32_t digest = 2166136261u;
    for (const char c : text) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 16777619u;
    }
    return digest;
}

}  // namespace ui
