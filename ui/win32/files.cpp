// Files on Win32: queries, and staged files that get their name only once written.
#include <windows.h>

#include "ui/exception.h"
#include "ui/files.h"

namespace ui {

bool DirectoryExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path) {
    // Anything under that name counts: a folder would stop the file as surely as a file.
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != FALSE; }

void SaveToFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Exception(CannotCreateFileMessage(path, SystemErrorMessage(GetLastError())));
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const DWORD error = ok && written == bytes.size() ? ERROR_SUCCESS : (ok ? ERROR_DISK_FULL : GetLastError());
    const BOOL closed = CloseHandle(file);
    if (error != ERROR_SUCCESS || !closed) {
        DeleteFileW(path.c_str());
        throw Exception(CannotWriteFileMessage(path, SystemErrorMessage(error ? error : GetLastError())));
    }
}

std::wstring NewTemporaryFile() {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || !GetTempFileNameW(folder, L"tmp", 0, name))
        throw Exception(SystemErrorMessage(GetLastError()));
    return name;
}

struct StagedFile::Native {
    std::wstring temporaryPath;
    HANDLE file = INVALID_HANDLE_VALUE;
    bool published = false;

    // Closes the handle once; a failure here can still mean lost data (network drives).
    DWORD Close() {
        if (file == INVALID_HANDLE_VALUE) return ERROR_SUCCESS;
        const BOOL closed = CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        return closed ? ERROR_SUCCESS : GetLastError();
    }
};

StagedFile::StagedFile(const std::wstring& folder, const std::wstring& shownPath)
    : shownPath_(shownPath), native_(std::make_unique<Native>()) {
    wchar_t temporary[MAX_PATH] = {};
    // Creates an empty file of a name nobody else has, so no other file is touched.
    if (!GetTempFileNameW(folder.c_str(), L"orb", 0, temporary))
        throw Exception(CannotCreateFileMessage(shownPath_, SystemErrorMessage(GetLastError())));
    native_->temporaryPath = temporary;
    native_->file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (native_->file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary);
        throw Exception(CannotCreateFileMessage(shownPath_, SystemErrorMessage(error)));
    }
}

StagedFile::~StagedFile() {
    native_->Close();
    if (!native_->published) DeleteFileW(native_->temporaryPath.c_str());
}

void StagedFile::Write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(native_->file, data, chunk, &written, nullptr) || written == 0) {
            const DWORD error = written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
            throw Exception(CannotWriteFileMessage(shownPath_, SystemErrorMessage(error)));
        }
        data += written;
        size -= written;
    }
}

bool StagedFile::Publish(const std::wstring& path) {
    if (const DWORD error = native_->Close())
        throw Exception(CannotWriteFileMessage(shownPath_, SystemErrorMessage(error)));
    // Without MOVEFILE_REPLACE_EXISTING the move fails rather than replace a file.
    if (MoveFileExW(native_->temporaryPath.c_str(), path.c_str(), 0)) {
        native_->published = true;
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    throw Exception(CannotCreateFileMessage(path, SystemErrorMessage(error)));
}

}  // namespace ui
