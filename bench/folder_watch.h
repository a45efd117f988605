#pragma once
// Tells when a file in a folder is finished, as the kernel reports it (inotify): the
// moment it is closed after writing, or moved in under its name, whichever the program
// that makes it does last.

#include <chrono>
#include <string>

namespace bench {

class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits until a file whose name starts with `prefix` is closed after writing or
    // moved into the folder, and returns the wall clock (bench::WallMs) on its report;
    // throws after `limit`. Reports that went before are read first, so that a file
    // finished before the call is found at once.
    double WaitForFinished(const std::string& prefix, std::chrono::seconds limit = std::chrono::seconds(60));

private:
    int descriptor_;
};

}  // namespace bench
