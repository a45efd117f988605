#include "ui/gtk/portal/screenshot_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "ui/desktop_capture/desktop_screenshot.h"
#include "ui/desktop_capture/frame_pixels.h"
#include "ui/exception.h"
#include "ui/gtk/file_descriptor.h"
#include "ui/gtk/object_ref.h"
#include "ui/gtk/portal/screenshot.h"

namespace ui::gtk::portal {

namespace {

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The clock that stamps files, read before the request: a file the desktop makes for it
// bears this time or a later one.
FileTime FileClockNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return {now.tv_sec, now.tv_nsec};
}

// Where desktops write their screenshots: the user's pictures (XDG_PICTURES_DIR, in the
// user's language, and ~/Pictures, where a desktop falls back to it), and the temporary
// folder.
ScreenshotFolders DesktopScreenshotFolders() {
    ScreenshotFolders folders;
    const auto add = [](std::vector<FileIdentity>& list, const char* path) {
        struct stat status {};
        if (path && stat(path, &status) == 0 && S_ISDIR(status.st_mode)) list.push_back(IdentityOf(status));
    };
    add(folders.pictures, g_get_user_special_dir(G_USER_DIRECTORY_PICTURES));
    add(folders.pictures, (std::string(g_get_home_dir()) + "/Pictures").c_str());
    add(folders.temporary, g_get_tmp_dir());
    return folders;
}

// The file the desktop named for this snapshot, opened once, without following a link
// and only if it is a regular file (never a named pipe that would hold the program),
// through its folder: the picture read and the file removed are the one checked, by
// device and inode. A file made for the request where desktops write their screenshots
// is removed when it goes, whatever became of the snapshot; any other (a picture of
// the user's that the answer named) is left as it is.
class DesktopFile {
public:
    DesktopFile(const std::string& path, FileTime requested) {
        const std::size_t slash = path.rfind('/');  // an absolute path, as a file uri gives
        name_ = path.substr(slash + 1);
        if (slash == std::string::npos || name_.empty() || name_ == "." || name_ == "..") return;
        const std::string folderPath = slash == 0 ? "/" : path.substr(0, slash);
        folder_ = FileDescriptor(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat named {};
        if (!folder_ || fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode))
            return;
        FileDescriptor file(
            openat(folder_.get(), name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file || fstat(file.get(), &status_) != 0 || !S_ISREG(status_.st_mode) ||
            IdentityOf(status_) != IdentityOf(named))
            return;
        file_ = std::move(file);
        DesktopFileStatus facts{true, {status_.st_ctim.tv_sec, status_.st_ctim.tv_nsec}, std::nullopt, {}, {}};
        struct statx extended {};
        if (statx(file_.get(), "", AT_EMPTY_PATH, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME))
            facts.born = FileTime{extended.stx_btime.tv_sec, extended.stx_btime.tv_nsec};
        struct stat folder {}, parent {};
        if (fstat(folder_.get(), &folder) != 0 || fstatat(folder_.get(), "..", &parent, 0) != 0) return;
        facts.folder = IdentityOf(folder);
        facts.folderParent = IdentityOf(parent);
        removable_ = MayRemoveDesktopFile(facts, requested, DesktopScreenshotFolders());
    }

    ~DesktopFile() {
        struct stat named {};
        if (removable_ && fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            IdentityOf(named) == IdentityOf(status_))
            unlinkat(folder_.get(), name_.c_str(), 0);
    }

    DesktopFile(const DesktopFile&) = delete;
    DesktopFile& operator=(const DesktopFile&) = delete;

    // The screenshot as 32-bit pixels, red first; null when it cannot be read.
    ObjectRef<GdkPixbuf> Picture() const {
        if (!file_) return nullptr;
        const ObjectRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
        std::vector<guchar> chunk(1 << 16);
        bool read = true;
        for (;;) {
            const ssize_t got = ::read(file_.get(), chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                read = got == 0;
                break;
            }
            if (!gdk_pixbuf_loader_write(loader.get(), chunk.data(), std::size_t(got), nullptr)) {
                read = false;
                break;
            }
        }
        // Closed in any case: a loader is not let go of open.
        if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !read) return nullptr;
        GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader.get());  // the loader's
        if (!picture || gdk_pixbuf_get_colorspace(picture) != GDK_COLORSPACE_RGB ||
            gdk_pixbuf_get_bits_per_sample(picture) != 8)
            return nullptr;
        if (gdk_pixbuf_get_has_alpha(picture)) return ObjectRef<GdkPixbuf>(GDK_PIXBUF(g_object_ref(picture)));
        return ObjectRef<GdkPixbuf>(gdk_pixbuf_add_alpha(picture, FALSE, 0, 0, 0));
    }

private:
    FileDescriptor folder_;
    std::string name_;
    FileDescriptor file_;
    struct stat status_ {};
    bool removable_ = false;
};

}  // namespace

ScreenshotCapture::ScreenshotCapture(wayland::Outputs& outputs, const wayland::Output& output)
    : outputs_(outputs), global_(output.global), pixels_(output.geometry.Pixels()) {}

std::unique_ptr<AreaWatch> ScreenshotCapture::WatchArea(const TRect&) {
    throw Exception(
        L"Le cliché automatique n\u2019est pas possible sur ce bureau : il ne donne l\u2019écran que par des captures "
        L"d\u2019écran, une à la fois, trop lentes pour surveiller la zone. Prenez les clichés avec le bouton ou "
        L"le raccourci");
}

std::optional<TSize> ScreenshotCapture::Pixels() { return outputs_.PixelsNow(global_); }

bool ScreenshotCapture::Copy(std::uint8_t* rows, std::size_t stride, TPoint to, TSize size, TPoint from,
                                   std::wstring& error) {
    if (!outputs_.FindGlobal(global_)) {
        error = L"L\u2019écran de la zone n\u2019est plus branché";
        return false;
    }
    const FileTime requested = FileClockNow();
    const std::optional<std::string> uri = TakeDesktopScreenshot(error);
    if (!uri) return false;
    const std::optional<std::string> path = LocalFilePath(*uri);
    if (!path) {
        error = L"Le bureau a rendu la capture d\u2019écran ailleurs que dans un fichier de cet ordinateur";
        return false;
    }
    const DesktopFile file(*path, requested);
    const ObjectRef<GdkPixbuf> picture = file.Picture();
    if (!picture || gdk_pixbuf_get_n_channels(picture.get()) != 4) {
        error = L"La capture d\u2019écran que le bureau a écrite ne se lit pas";
        return false;
    }
    const TSize pictured{gdk_pixbuf_get_width(picture.get()), gdk_pixbuf_get_height(picture.get())};
    error = ScreenshotSizeRefusal(pictured, pixels_);
    if (!error.empty()) return false;
    if (from.X < 0 || from.Y < 0 || std::int64_t{from.X} + size.Width > pictured.Width ||
        std::int64_t{from.Y} + size.Height > pictured.Height) {
        error = L"La zone n\u2019est plus entièrement sur l\u2019écran";
        return false;
    }
    // The desktop's screenshot shows the monitor as it is shown.
    const FramePixels frame{gdk_pixbuf_read_pixels(picture.get()), std::size_t(gdk_pixbuf_get_rowstride(picture.get())),
                            pictured, FramePixels::Order::RedFirst, false, MonitorTransform::Normal};
    CopyFrameArea(frame, TRect{from.X, from.Y, from.X + size.Width, from.Y + size.Height},
                  rows + stride * std::size_t(to.Y) + std::size_t(to.X) * 4, stride);
    return true;
}

}  // namespace ui::gtk::portal
