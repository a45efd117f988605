// The POSIX steps of a staged file, as ui/gtk/files.cpp takes them: open (O_EXCL),
// write, fsync, close, renameat2 with RENAME_NOREPLACE.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "clocks.h"
#include "staged_write.h"

namespace bench {

namespace {

const char* const FinalName = "snapshot.png";
const char* const TemporaryName = "snapshot.tmp";

[[noreturn]] void Fail(const char* step) { throw std::runtime_error(std::string(step) + ": " + std::strerror(errno)); }

// Each Write of the PNG writer goes to the file at once, as the program's WriteToFile does.
class FileSink : public png::ByteSink {
public:
    explicit FileSink(const std::filesystem::path& path)
        : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) {
        if (fd_ < 0) Fail("open");
    }
    ~FileSink() override {
        if (fd_ >= 0) close(fd_);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Write(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
            const ssize_t written = write(fd_, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) Fail("write");
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    double Flush() {
        const double start = WallMs();
        if (fsync(fd_) != 0) Fail("fsync");
        return WallMs() - start;
    }
    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) Fail("close");
    }

private:
    int fd_;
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
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE) != 0) Fail("renameat2");
    times.finishMs = WallMs() - finishStart;
    return times;
}

void RemoveStagedPng(const std::filesystem::path& folder) { std::filesystem::remove(folder / FinalName); }

}  // namespace bench
