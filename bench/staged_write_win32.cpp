// The Win32 steps of a staged file, as ui/win32/files.cpp takes them: CreateFileW
// (CREATE_NEW), WriteFile, FlushFileBuffers, CloseHandle, MoveFileExW without
// MOVEFILE_REPLACE_EXISTING.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "clocks.h"
#include "staged_write.h"

namespace bench {

namespace {

const wchar_t* const FinalName = L"snapshot.png";
const wchar_t* const TemporaryName = L"snapshot.tmp";

[[noreturn]] void Fail(const char* step) {
    throw std::runtime_error(std::string(step) + " failed, error " + std::to_string(GetLastError()));
}

// Each Write of the PNG writer goes to the file at once, as the program's WriteToFile does.
class FileSink : public png::ByteSink {
public:
    explicit FileSink(const std::filesystem::path& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (handle_ == INVALID_HANDLE_VALUE) Fail("CreateFileW");
    }
    ~FileSink() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Write(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) Fail("WriteFile");
            data += written;
            size -= written;
        }
    }
    double Flush() {
        const double start = WallMs();
        if (!FlushFileBuffers(handle_)) Fail("FlushFileBuffers");
        return WallMs() - start;
    }
    void Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle)) Fail("CloseHandle");
    }

private:
    HANDLE handle_;
};

}  // namespace

FinishTimes WriteStagedPng(const png::Image& image, const std::filesystem::path& folder, Flush flush) {
    const std::filesystem::path temporary = folder / TemporaryName, final = folder / FinalName;
    FinishTimes times;
    double finishStart = 0;
    {
        FileSink file(temporary);
        png::WritePng(image, file);
        finishStart = WallMs();
        if (flush == Flush::Yes) times.flushMs = file.Flush();
        file.Close();
    }
    if (!MoveFileExW(temporary.c_str(), final.c_str(), 0)) Fail("MoveFileExW");
    times.finishMs = WallMs() - finishStart;
    return times;
}

void RemoveStagedPng(const std::filesystem::path& folder) { DeleteFileW((folder / FinalName).c_str()); }

}  // namespace bench
