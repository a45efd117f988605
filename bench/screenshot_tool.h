#pragma once
// A general screenshot tool run as a person runs it from a command line or a key
// binding: a new process for each snapshot.

#include <string>
#include <vector>

#include "folder_watch.h"

namespace bench {

struct ToolRun {
    double fileMs;  // from the start to the file being finished (closed after writing)
    double exitMs;  // from the start to the process having exited
    double cpuMs;   // the process's user and system time
};

// Starts `command` (found on PATH, its output thrown away), which writes a file whose
// name starts with `fileName` into the folder that `watch` watches; throws if it
// fails.
ToolRun RunScreenshotTool(const std::vector<std::string>& command, FolderWatch& watch, const std::string& fileName);

}  // namespace bench
