// Files on the real file system, with the failures a test may ask for.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>

#include "ui/exception.h"
#include "ui/null/null_platform.h"
#include "ui/platform.h"
#include "ui/utf8.h"

namespace ui::platform {

struct OpenFile {
    std::FILE* stream;
    std::wstring path;
};

// Takes a null file, and also one whose stream CloseFile has already taken and closed, so nothing
// is closed twice.
void Release(OpenFile* file) noexcept {
    if (file && file->stream) std::fclose(file->stream);
    delete file;
}

namespace {

namespace fs = std::filesystem;

// Every function here converts its path this way before touching the disk.
fs::path Native(const std::wstring& path) { return fs::path(PosixPathFromWide(path)); }

std::wstring Reason(int error) { return WideFromUtf8(std::strerror(error)); }

FileOutcome Failed(int error) { return FileOutcome{FileOutcome::Failed, Reason(error)}; }

}  // namespace

const PathRules& SystemPathRules() { return PosixPathRules; }

bool PathExists(const std::wstring& path) {
    std::error_code error;
    // The error_code overload keeps a failed check from throwing: a path that cannot be examined
    // reads as absent.
    return fs::exists(Native(path), error);
}

bool IsDirectory(const std::wstring& path) {
    std::error_code error;
    return fs::is_directory(Native(path), error);
}

bool RemoveFileAt(const std::wstring& path) {
    {
        const std::scoped_lock lock(null::ScriptMutex());
        // While a sound plays this file, removal reports false without touching the disk; the lock
        // is held only for this check.
        if (null::TheScript().playing == path) return false;  // in use, as on Windows
    }
    std::error_code error;
    return fs::remove(Native(path), error);
}

ProcessIdentity IdentifyOwnProcess() {
    const std::scoped_lock lock(null::ScriptMutex());
    return null::TheScript().ownProcess;
}

bool ProcessRuns(const ProcessIdentity& process) {
    const std::scoped_lock lock(null::ScriptMutex());
    const null::Script& script = null::TheScript();
    return process == script.ownProcess || std::ranges::find(script.otherProcesses, process) != script.otherProcesses.end();
}

FileOutcome CreateNewFile(const std::wstring& path, Owned<OpenFile>& file) {
    std::FILE* stream = std::fopen(Native(path).c_str(), "wbx");  // never an existing file
    // The exclusive "x" mode makes fopen fail with EEXIST when the name is taken, which becomes
    // NameTaken rather than a failure with a reason.
    if (!stream) return errno == EEXIST ? FileOutcome{FileOutcome::NameTaken, {}} : Failed(errno);
    file.reset(new OpenFile{stream, path});
    return {};
}

FileOutcome WriteToFile(OpenFile& file, const std::uint8_t* data, std::size_t size) {
    std::function<void(const std::wstring&)> onWrite;
    {
        const std::scoped_lock lock(null::ScriptMutex());
        // Both fields are read under ScriptMutex because worker threads use them; the hook is
        // copied out so it runs after the lock is released and may itself lock ScriptMutex without
        // deadlock.
        if (null::TheScript().writesFail) return Failed(ENOSPC);
        onWrite = null::TheScript().onWrite;
    }
    if (onWrite) onWrite(file.path);
    if (std::fwrite(data, 1, size, file.stream) != size) return Failed(errno);
    return {};
}

FileOutcome FlushToDisk(OpenFile& file) {
    if (std::fflush(file.stream) != 0) return Failed(errno);
    const std::scoped_lock lock(null::ScriptMutex());
    // The path is recorded only after fflush succeeded, so a failed flush leaves no entry in
    // flushed.
    null::TheScript().flushed.push_back(file.path);
    return {};
}

FileOutcome CloseFile(Owned<OpenFile>& file) {
    // The stream is taken out first so that releasing the handle does not close it; fclose then
    // runs once here, and its result becomes the outcome, the handle being gone even on failure.
    std::FILE* stream = std::exchange(file->stream, nullptr);
    file.reset();
    if (std::fclose(stream) != 0) return Failed(errno);
    return {};
}

FileOutcome RenameWithoutReplacing(const std::wstring& from, const std::wstring& to) {
    {
        const std::scoped_lock lock(null::ScriptMutex());
        if (null::TheScript().renameRefused.contains(to)) return Failed(EACCES);
    }
    // A hard link fails rather than replace a file; then the old name goes.
    std::error_code error;
    fs::create_hard_link(Native(from), Native(to), error);
    // Example: renaming a.tmp to a.txt while a.txt exists gives NameTaken and leaves a.tmp in
    // place.
    if (error == std::errc::file_exists) return FileOutcome{FileOutcome::NameTaken, {}};
    if (error) return Failed(error.value());
    // Once the link exists the file has both names; removing the old one leaves it under the new
    // name only.
    fs::remove(Native(from), error);
    return {};
}

FileOutcome FlushNameToDisk(const std::wstring& path) {
    if (null::TheScript().nameFlushesFail) return Failed(EIO);
    // Records, with the name, whether a file existed there at the moment of the flush.
    null::TheScript().flushedNames.push_back({path, PathExists(path)});
    return {};
}

std::wstring MakeTemporaryFile() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = null::TheScript().temporaryFolder / ("tmp" + std::to_string(seed() % 0xFFFF) + ".tmp");
        // The exclusive mode ensures the file is new; a taken name makes the loop try another
        // number, up to 100 attempts.
        if (std::FILE* stream = std::fopen(path.c_str(), "wbx")) {
            std::fclose(stream);
            const std::wstring made = WideFromPosixPath(path.string());
            // The hook sees the file only after it is closed and before the caller gets its path.
            if (null::TheScript().onTemporaryFile) null::TheScript().onTemporaryFile(made);
            return made;
        }
        // Any failure other than a taken name, such as a missing folder, ends the attempts at once
        // and throws with errno's text.
        if (errno != EEXIST) break;
    }
    throw Exception(Reason(errno));
}

FileOutcome ListFolderNames(const std::wstring& folder, std::vector<std::wstring>& names) {
    std::error_code error;
    // Names are appended to what the vector already holds; an error stops the walk, and the names
    // read before it stay.
    for (fs::directory_iterator entry(Native(folder), error), end; !error && entry != end; entry.increment(error))
        names.push_back(WideFromPosixPath(entry->path().filename().string()));
    if (error) return Failed(error.value());
    return {};
}

FileOutcome OpenFileToRead(const std::wstring& path, Owned<OpenFile>& file) {
    std::FILE* stream = std::fopen(Native(path).c_str(), "rb");
    if (!stream) return Failed(errno);
    file.reset(new OpenFile{stream, path});
    return {};
}

// 64-bit offsets in the 32-bit build too.
FileOutcome ReadFromFileAt(OpenFile& file, std::uint64_t offset, std::uint8_t* data, std::size_t size,
                           std::size_t& read) {
    read = 0;
    // After the seek, reading at or past the end gives read 0 and still succeeds.
    if (fseeko64(file.stream, static_cast<off64_t>(offset), SEEK_SET) != 0) return Failed(errno);
    read = std::fread(data, 1, size, file.stream);
    // A read cut short by the end of the file is a success with read below size; only the stream's
    // error flag makes it fail.
    if (std::ferror(file.stream)) return Failed(errno);
    return {};
}

}  // namespace ui::platform
