#pragma once
// File-system queries, path helpers, and files that appear only once complete.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {

struct Backend;

bool DirectoryExists(const std::wstring& path);
bool FileExists(const std::wstring& path);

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
