#include "capture_files.h"

namespace bench {

namespace fs = std::filesystem;

void RemoveCaptures(const fs::path& folder) {
    // In the system's own characters: converting the name of some other file could throw.
    const fs::path::string_type prefix = fs::path("Capture").native();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().native().starts_with(prefix)) fs::remove(entry.path());
}

}  // namespace bench
