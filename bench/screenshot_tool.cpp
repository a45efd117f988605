#include "screenshot_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "clocks.h"

extern char** environ;

namespace bench {

namespace {

class SpawnActions {
public:
    SpawnActions() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ToolRun RunScreenshotTool(const std::vector<std::string>& command, FolderWatch& watch, const std::string& fileName) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    static const SpawnActions quiet;
    const double start = WallMs();
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, argv[0], quiet.get(), nullptr, argv.data(), environ))
        throw std::runtime_error(command[0] + ": " + std::strerror(error));
    ToolRun run{};
    try {
        run.fileMs = watch.WaitForFinished(fileName) - start;
    } catch (...) {
        waitpid(pid, nullptr, 0);
        throw;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.exitMs = WallMs() - start;
    const auto ms = [](const timeval& time) { return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(command[0] + " failed");
    return run;
}

}  // namespace bench
