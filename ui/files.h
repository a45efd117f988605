#pragma once
// File-system queries, path helpers, and files that appear only once complete.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ui {

struct Backend;

bool DirectoryExists(const std::wstring& path);
bool FileExists(const std::wstring& path);

// Removes a file; false when it could not be removed (missing, or still in use).
bool RemoveFile(const std::wstring& path);

// Creates the file, or replaces it, with exactly these bytes; throws on failure.
void SaveToFile(const std::wstring& path, std::span<const std::uint8_t> bytes);

// A new, empty file with a system-made unique name ("tmp…") in the user's temporary
// folder; throws when none can be made.
std::wstring NewTemporaryFile();

// The path with its extension (from the last dot of the file name on) replaced.
std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension);

// Joins a folder and a name: directly when the folder already ends with a separator
// (or a drive's colon), else with a backslash between them. Throws when either part
// holds characters that are not allowed in paths.
std::wstring PathCombine(const std::wstring& folder, const std::wstring& name);

// The error messages about a file, with the system's reason.
std::wstring CannotCreateFileMessage(const std::wstring& path, const std::wstring& reason);
std::wstring CannotWriteFileMessage(const std::wstring& path, const std::wstring& reason);

// A file written under a unique temporary name in its folder and given its final
// name only once complete; if it never gets there, the temporary file is removed.
// Errors name `shownPath`, the file the user knows about.
class StagedFile {
public:
    StagedFile(const std::wstring& folder, const std::wstring& shownPath);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes everything or throws.
    void Write(const std::uint8_t* data, std::size_t size);
    // Closes the file and gives it `path`, never replacing a file already there:
    // returns false, keeping the temporary file, when `path` is taken.
    bool Publish(const std::wstring& path);

private:
    friend struct Backend;
    std::wstring shownPath_;
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace ui
