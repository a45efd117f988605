#pragma once
// The snapshot files the program leaves in a benchmark's folder.

#include <filesystem>

namespace bench {

// Removes the program's snapshot files (Capture….png) from `folder`, so that the next
// snapshot starts from the same state.
void RemoveCaptures(const std::filesystem::path& folder);

}  // namespace bench
