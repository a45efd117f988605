// Files on Win32: queries, new files that never replace one, renames that do not, and
// reading.
#include <windows.h>

#include <cstdint>
#include <utility>

#include "ui/exception.h"
#include "ui/staging_names.h"
#include "ui/utf8.h"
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

// The identity Windows gives the installation when it is set up; the computer's name
// where it has none.
std::wstring ComputerIdentity() {
    win32::RegistryKey key;
    // The 64-bit view, where a 32-bit program on 64-bit Windows would not look by itself.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY,
                      key.out()) == ERROR_SUCCESS) {
        wchar_t guid[64] = {};
        DWORD type = 0, bytes = sizeof guid - sizeof(wchar_t);
        if (RegQueryValueExW(key.get(), L"MachineGuid", nullptr, &type, reinterpret_cast<BYTE*>(guid), &bytes) ==
                ERROR_SUCCESS &&
            type == REG_SZ && guid[0])
            return guid;
    }
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &length) ? std::wstring(name, length) : std::wstring();
}

// When the process started, in 100-nanosecond steps since 1601: no two processes of the
// computer share an id and a start. 0 where it cannot be read.
std::uint64_t StartOf(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return std::uint64_t{created.dwHighDateTime} << 32 | created.dwLowDateTime;
}

}  // namespace

const PathRules& SystemPathRules() { return WindowsPathRules; }

bool PathExists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFileAt(const std::wstring& path) { return DeleteFileW(LongPath(path).c_str()) != FALSE; }

ProcessIdentity IdentifyOwnProcess() {
    // Process creation times are absolute, so there is no system start to tell apart.
    static const ProcessIdentity self{IdentityDigest(Utf8FromWide(ComputerIdentity())), 0, GetCurrentProcessId(),
                                      StartOf(GetCurrentProcess())};
    return self;
}

bool ProcessRuns(const ProcessIdentity& process) {
    const win32::KernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.Process));
    // No process has that id; a process that may not be looked at runs.
    if (!handle) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    // An id is given again once its process has ended and its last handle gone.
    return GetExitCodeProcess(handle.get(), &exitCode) && exitCode == STILL_ACTIVE &&
           StartOf(handle.get()) == process.Started;
}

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

FileOutcome ListFolderNames(const std::wstring& folder, std::vector<std::wstring>& names) {
    const bool endsWithSeparator = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + (endsWithSeparator ? L"*" : L"\\*");
    const win32::FileSearch search(FindFirstFileW(LongPath(pattern).c_str(), &found));
    if (!search) {
        const DWORD error = GetLastError();
        // A drive's root folder may hold nothing at all, not even "." and "..".
        return error == ERROR_FILE_NOT_FOUND ? FileOutcome{} : Failed(error);
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search.get(), &found));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) return Failed(error);
    return {};
}

FileOutcome OpenFileToRead(const std::wstring& path, Owned<OpenFile>& file) {
    const HANDLE handle = CreateFileW(LongPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    file.reset(new OpenFile{handle});
    return {};
}

FileOutcome ReadFromFileAt(OpenFile& file, std::uint64_t offset, std::uint8_t* data, std::size_t size,
                           std::size_t& read) {
    read = 0;
    while (read < size) {
        const std::uint64_t at = offset + read;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD chunk = size - read > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size - read);
        DWORD got = 0;
        if (!ReadFile(file.handle, data + read, chunk, &got, &position)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            return Failed(error);
        }
        if (got == 0) break;  // the file's end
        read += got;
    }
    return {};
}

}  // namespace ui::platform
