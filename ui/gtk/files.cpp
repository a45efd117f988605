// Files on POSIX systems: queries, new files that never replace one, renames that do
// not either, on any file system that can rename at all, reading, and the processes
// that wrote staged files.
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <optional>
#include <sstream>
#include <utility>

#include "ui/exception.h"
#include "ui/gtk/object_ref.h"
#include "ui/platform.h"
#include "ui/utf8.h"

namespace ui::platform {

struct OpenFile {
    int descriptor;
};

void Release(OpenFile* file) noexcept {
    if (!file) return;
    if (file->descriptor >= 0) close(file->descriptor);
    delete file;
}

namespace {

std::wstring Reason(int error) { return WideFromUtf8(std::strerror(error)); }

FileOutcome Failed(int error) { return FileOutcome{FileOutcome::Failed, Reason(error)}; }

std::string Native(const std::wstring& path) { return PosixPathFromWide(path); }

FileOutcome NameTaken() { return FileOutcome{FileOutcome::NameTaken, {}}; }

// What file systems without RENAME_NOREPLACE answer for it: network and FUSE file
// systems EINVAL, kernels that predate it ENOSYS.
bool RenameFlagsUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// What file systems without hard links answer for one: FUSE file systems that have
// none (GNOME's SMB, SFTP and MTP mounts, rclone) EPERM, as link(2) says.
bool HardLinksUnsupported(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// Without rename flags or hard links, the name is claimed with an empty file of our
// own, made only where the name is free, which a plain rename then replaces by the
// complete file. No other file is ever replaced, unless another program replaces the
// placeholder in between, and the name never holds part of the snapshot: only
// nothing, the empty placeholder (for the time of one rename, or for good if the
// program or the power stops right then), or the whole file.
FileOutcome RenameOverPlaceholder(const std::string& source, const std::string& target) {
    const int placeholder = open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (placeholder < 0) return errno == EEXIST ? NameTaken() : Failed(errno);
    close(placeholder);
    if (rename(source.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(target.c_str());
        return Failed(error);
    }
    return {};
}

// The first line of a small file of the system's; empty where it cannot be read.
std::string FirstLine(const std::string& path) {
    gchar* contents = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, nullptr, nullptr)) return {};
    const gtk::GlibMemory<gchar> owned(contents);
    const std::string text(contents);
    return text.substr(0, text.find('\n'));
}

// What /proc/PID/stat says of a process: its state (field 3), and when it started, in
// clock ticks since the system started (field 22).
struct ProcessStat {
    char state;
    std::uint64_t started;
};

std::optional<ProcessStat> ReadProcessStat(std::uint32_t process) {
    const std::string text = FirstLine("/proc/" + std::to_string(process) + "/stat");
    // The command's name, in parentheses, may hold spaces and parentheses itself.
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    ProcessStat stat{};
    std::string skipped;
    fields >> stat.state;
    for (int field = 4; field < 22; ++field) fields >> skipped;
    if (!(fields >> stat.started)) return std::nullopt;
    return stat;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

const PathRules& SystemPathRules() { return PosixPathRules; }

bool PathExists(const std::wstring& path) {
    struct stat info{};
    return lstat(Native(path).c_str(), &info) == 0;
}

bool IsDirectory(const std::wstring& path) {
    struct stat info{};
    return stat(Native(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFileAt(const std::wstring& path) { return unlink(Native(path).c_str()) == 0; }

// The computer by its machine id (systemd's, D-Bus's), else by its name; the system's
// start by the kernel's boot id, from which process start times count.
ProcessIdentity IdentifyOwnProcess() {
    static const ProcessIdentity self = [] {
        std::string computer = FirstLine("/etc/machine-id");
        if (computer.empty()) computer = FirstLine("/var/lib/dbus/machine-id");
        if (computer.empty()) computer = g_get_host_name();
        const auto process = static_cast<std::uint32_t>(getpid());
        const std::optional<ProcessStat> stat = ReadProcessStat(process);
        return ProcessIdentity{IdentityDigest(computer), IdentityDigest(FirstLine("/proc/sys/kernel/random/boot_id")),
                               process, stat ? stat->started : 0};
    }();
    return self;
}

bool ProcessRuns(const ProcessIdentity& process) {
    if (process.Process == 0 || process.Process > INT_MAX) return false;  // no process has such an id
    if (const std::optional<ProcessStat> stat = ReadProcessStat(process.Process))
        return stat->started == process.Started && stat->state != 'Z' && stat->state != 'X';
    // Gone, or hidden from this user (/proc mounted with hidepid): a process that may
    // not be looked at runs.
    return kill(static_cast<pid_t>(process.Process), 0) == 0 || errno == EPERM;
}

// The mode 0666 goes through the user's umask, as for any new file.
FileOutcome CreateNewFile(const std::wstring& path, Owned<OpenFile>& file) {
    const int descriptor = open(Native(path).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0) return errno == EEXIST ? NameTaken() : Failed(errno);
    file.reset(new OpenFile{descriptor});
    return {};
}

FileOutcome WriteToFile(OpenFile& file, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(file.descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Failed(errno);
        }
        // A write that takes nothing has no error of its own to tell; the disk is full.
        if (written == 0) return Failed(ENOSPC);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

FileOutcome FlushToDisk(OpenFile& file) {
    if (fsync(file.descriptor) != 0) return Failed(errno);
    return {};
}

// Closed even when close() fails: retrying it could close another file's descriptor.
FileOutcome CloseFile(Owned<OpenFile>& file) {
    const int descriptor = std::exchange(file->descriptor, -1);
    file.reset();
    if (close(descriptor) != 0 && errno != EINTR) return Failed(errno);
    return {};
}

FileOutcome RenameWithoutReplacing(const std::wstring& from, const std::wstring& to) {
    const std::string source = Native(from), target = Native(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EEXIST) return NameTaken();
    if (!RenameFlagsUnsupported(errno)) return Failed(errno);
    // A hard link fails rather than replace a file; then the old name goes. Should the
    // system refuse to remove it, the snapshot is saved all the same, complete and
    // under its name, and the temporary name stays as a second name of the same file,
    // which takes no room: a failure reported for a file that is there would be false.
    if (link(source.c_str(), target.c_str()) == 0) {
        unlink(source.c_str());
        return {};
    }
    if (errno == EEXIST) return NameTaken();
    if (!HardLinksUnsupported(errno)) return Failed(errno);
    return RenameOverPlaceholder(source, target);
}

// The folder holds the name: its flush puts the rename on the disk.
FileOutcome FlushNameToDisk(const std::wstring& path) {
    const int descriptor = open(FolderOf(Native(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return Failed(errno);
    const Owned<OpenFile> folder(new OpenFile{descriptor});
    return FlushToDisk(*folder);
}

std::wstring MakeTemporaryFile() {
    std::string name = std::string(g_get_tmp_dir()) + "/tmpXXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) throw Exception(Reason(errno));
    close(descriptor);
    return WideFromPosixPath(name);
}

FileOutcome ListFolderNames(const std::wstring& folder, std::vector<std::wstring>& names) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(Native(folder).c_str()), closedir);
    if (!directory) return Failed(errno);
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (!entry) break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.push_back(WideFromPosixPath(name));
    }
    if (errno != 0) return Failed(errno);
    return {};
}

// Without waiting: a FIFO under the name would hold the open until a writer came.
FileOutcome OpenFileToRead(const std::wstring& path, Owned<OpenFile>& file) {
    const int descriptor = open(Native(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return Failed(errno);
    file.reset(new OpenFile{descriptor});
    return {};
}

FileOutcome ReadFromFileAt(OpenFile& file, std::uint64_t offset, std::uint8_t* data, std::size_t size,
                           std::size_t& read) {
    read = 0;
    while (read < size) {
        const ssize_t got = pread(file.descriptor, data + read, size - read, static_cast<off_t>(offset + read));
        if (got < 0) {
            if (errno == EINTR) continue;
            return Failed(errno);
        }
        if (got == 0) break;  // the file's end
        read += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace ui::platform
