// Files on Win32: queries, new files that never replace one, and renames that do not.
#include <windows.h>

#include <utility>

#include "ui/exception.h"
#include "ui/win32/win32.h"

namespace ui::platform {

struct OpenFile {
    HANDLE handle;
};

void Release(OpenFile* file) noexcept {
    if (!file) return;
    if (file->handle != INVALID_HANDLE_VALUE) CloseHandle(file->handle);
    delete file;
}

namespace {

// The path as the file functions take it: past MAX_PATH, an absolute path gets the
// "\\?\" prefix that lifts the limit.
std::wstring LongPath(const std::wstring& path) {
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\")) return path;
    if (path.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return L"\\\\?\\" + path;
    return path;  // relative paths keep the limit: the prefix would not resolve them
}

FileOutcome Failed(DWORD error) { return FileOutcome{FileOutcome::Failed, win32::SystemErrorMessage(error)}; }

bool NameTakenError(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(LongPath(path).c_str()); }

}  // namespace

const PathRules& SystemPathRules() { return WindowsPathRules; }

bool PathExists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFileAt(const std::wstring& path) { return DeleteFileW(LongPath(path).c_str()) != FALSE; }

FileOutcome CreateNewFile(const std::wstring& path, Owned<OpenFile>& file) {
    const HANDLE handle = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return NameTakenError(error) ? FileOutcome{FileOutcome::NameTaken, {}} : Failed(error);
    }
    file.reset(new OpenFile{handle});
    return {};
}

FileOutcome WriteToFile(OpenFile& file, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file.handle, data, chunk, &written, nullptr)) return Failed(GetLastError());
        // A write that succeeds without writing anything has no error of its own to
        // tell; the disk is full.
        if (written == 0) return Failed(ERROR_DISK_FULL);
        data += written;
        size -= written;
    }
    return {};
}

FileOutcome FlushToDisk(OpenFile& file) {
    if (!FlushFileBuffers(file.handle)) return Failed(GetLastError());
    return {};
}

FileOutcome CloseFile(Owned<OpenFile>& file) {
    const HANDLE handle = std::exchange(file->handle, INVALID_HANDLE_VALUE);
    file.reset();
    if (!CloseHandle(handle)) return Failed(GetLastError());
    return {};
}

FileOutcome RenameWithoutReplacing(const std::wstring& from, const std::wstring& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails rather than replace a file.
    if (MoveFileExW(LongPath(from).c_str(), LongPath(to).c_str(), 0)) return {};
    const DWORD error = GetLastError();
    return NameTakenError(error) ? FileOutcome{FileOutcome::NameTaken, {}} : Failed(error);
}

// NTFS commits a rename to its log lazily, seconds later, and a power cut before that
// takes the rename back. A flush of the file commits its pending metadata changes,
// its new name among them; the flush before the rename came too early for that.
FileOutcome FlushNameToDisk(const std::wstring& path) {
    const HANDLE handle = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    const Owned<OpenFile> file(new OpenFile{handle});
    return FlushToDisk(*file);
}

std::wstring MakeTemporaryFile() {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0) throw Exception(win32::SystemErrorMessage(GetLastError()));
    if (length > MAX_PATH) throw Exception(win32::SystemErrorMessage(ERROR_FILENAME_EXCED_RANGE));
    if (!GetTempFileNameW(folder, L"tmp", 0, name)) throw Exception(win32::SystemErrorMessage(GetLastError()));
    return name;
}

}  // namespace ui::platform
