#pragma once
// The names that staged files have while they are written. Each names the process
// that writes it, so that a file left behind by a process that ended before it could
// finish (a crash, a power cut, a process killed) can be told from one still being
// written, by this process or by another, and removed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A process, told apart from every other that ran or runs, on any computer.
struct ProcessIdentity {
    // A digest of the computer's lasting identity.
    std::uint32_t Computer = 0;
    // A digest of the system's start, where Started counts from it (Linux); 0 where
    // Started alone tells processes apart across starts (Windows).
    std::uint32_t Boot = 0;
    // The system's process id.
    std::uint32_t Process = 0;
    // When the process started, in the system's own units; 0 where it could not be read.
    std::uint64_t Started = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

// "orbalise-CCCCCCCC-BBBBBBBB-PPPPPPPP-SSSSSSSSSSSSSSSS-UUUUUUUU.tmp": the writer's
// Computer, Boot, Process and Started, then `unique`, which tells its files apart, each
// in upper-case hexadecimal digits, all of them.
std::wstring StagedFileName(const ProcessIdentity& writer, std::uint32_t unique);

// The writer that a staged file's name gives; none for any other name, however close
// (lower-case digits, a digit more or less, another prefix or extension).
std::optional<ProcessIdentity> StagedFileWriter(std::wstring_view name);

// Where the writer of a staged file ran, as the process `self` sees it.
enum class WriterRan {
    // On another computer, or where the writer could not read when it started: whether
    // it still runs cannot be known here.
    Elsewhere,
    // On this computer, before the system last started: it has ended.
    BeforeThisStart,
    // On this computer since the system started: the system knows whether it still runs.
    SinceThisStart,
};
WriterRan WhereWriterRan(const ProcessIdentity& writer, const ProcessIdentity& self);

// A digest of a text that identifies a computer or a system's start (FNV-1a, 32 bits
// of the UTF-8 bytes).
std::uint32_t IdentityDigest(std::string_view text);

}  // namespace ui
