#pragma once
// File-system queries, path helpers, files that appear only once complete, and
// reading.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "ui/native.h"

namespace ui {

bool DirectoryExists(const std::wstring& path);
// Anything under that name counts, a folder as much as a file.
bool FileExists(const std::wstring& path);

// Removes a file; false when it could not be removed (missing, or still in use).
bool RemoveFile(const std::wstring& path);

// Creates a new file with exactly these bytes; false, touching nothing, when the name
// is taken. Throws on any other failure, leaving no partial file behind.
bool SaveToNewFile(const std::wstring& path, std::span<const std::uint8_t> bytes);

// A new, empty file with a system-made unique name ("tmp…") in the user's temporary
// folder; throws when none can be made.
std::wstring NewTemporaryFile();

// Removes from `folder` the staged files that a process of this computer left behind
// when it ended before it could finish them (killed, a power cut): only files whose
// names are exactly of staged files, and only those whose writer no longer runs.
// Nothing else is touched, and what cannot be removed stays.
void RemoveStagedFilesLeftBehind(const std::wstring& folder) noexcept;

// The path with its extension (from the last dot of the file name on) replaced.
std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension);

// Joins a folder and a name: directly when the folder already ends with a separator
// (or, on Windows, a drive's colon), else with the system's separator between them.
// Throws when either part holds characters that are not allowed in paths.
std::wstring PathCombine(const std::wstring& folder, const std::wstring& name);

// The folder's own name, the last of its path; a root is named by its path.
std::wstring FolderName(const std::wstring& path);

// The error messages about a file or a folder, with the system's reason.
std::wstring CannotCreateFileMessage(const std::wstring& path, const std::wstring& reason);
std::wstring CannotWriteFileMessage(const std::wstring& path, const std::wstring& reason);
std::wstring CannotReadFolderMessage(const std::wstring& path, const std::wstring& reason);

// The names of everything in a folder, in no particular order; throws when the folder
// cannot be read.
std::vector<std::wstring> FolderNames(const std::wstring& folder);

// A file could not be opened or read: the system's words for why. Whoever reads
// says which file it was.
class FileReadError : public std::exception {
public:
    explicit FileReadError(std::wstring reason) : reason_(std::move(reason)) {}
    const std::wstring& Reason() const { return reason_; }
    const char* what() const noexcept override { return "ui::FileReadError (see Reason())"; }

private:
    std::wstring reason_;
};

// A file that exists, read at any offset, while others may read or write it.
class FileReader {
public:
    // Opens the file; throws FileReadError.
    explicit FileReader(const std::wstring& path);
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Up to `size` bytes from `offset` on, fewer only at the file's end; throws
    // FileReadError.
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size);

private:
    platform::Owned<platform::OpenFile> file_;
};

// A file written under a unique temporary name in its folder and given its final
// name only once complete and on disk; if it never gets there, the temporary file
// is removed. The temporary name says which process writes it (ui/staging_names.h).
// Errors name `shownPath`, the file the user knows about.
class StagedFile {
public:
    StagedFile(const std::wstring& folder, const std::wstring& shownPath);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes everything or throws.
    void Write(const std::uint8_t* data, std::size_t size);
    // Puts what was written on the disk and closes the file, or throws; once is enough.
    void Complete();
    // Completes the file and gives it `path`, never replacing a file already there,
    // then puts that name on the disk too: returns false, keeping the temporary file,
    // when `path` is taken.
    bool Publish(const std::wstring& path);

private:
    std::wstring shownPath_;
    std::wstring temporaryPath_;
    platform::Owned<platform::OpenFile> file_;
    bool complete_ = false;
    bool published_ = false;
};

}  // namespace ui
