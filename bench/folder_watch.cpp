#include "folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "clocks.h"

namespace bench {

FolderWatch::FolderWatch(const std::string& folder) : descriptor_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (descriptor_ < 0) throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
    if (inotify_add_watch(descriptor_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        const int error = errno;
        close(descriptor_);
        throw std::runtime_error("inotify_add_watch " + folder + ": " + std::strerror(error));
    }
}

FolderWatch::~FolderWatch() { close(descriptor_); }

double FolderWatch::WaitForFinished(const std::string& prefix, std::chrono::seconds limit) {
    const double deadline = WallMs() + 1e3 * static_cast<double>(limit.count());
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + 256)];
    for (;;) {
        const ssize_t length = read(descriptor_, buffer, sizeof buffer);
        const double now = WallMs();
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len > 0 && std::string(event->name).starts_with(prefix)) return now;
        }
        if (length < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error(std::string("inotify read: ") + std::strerror(errno));
        if (now > deadline) throw std::runtime_error("no file " + prefix + "... was finished in time");
        pollfd wait{descriptor_, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(deadline - now) + 1);
    }
}

}  // namespace bench
