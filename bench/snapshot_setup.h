#pragma once
// The native program's main window made ready for a benchmark's snapshots.

#include <cstdint>
#include <filesystem>

#include "app/main_form.h"

namespace bench {

// Points `form` at the zone of `width` x `height` at the screen's top left and at
// `folder`, made if missing and without snapshot files of an earlier run, with the
// shutter sound off. File names are in UTF-8, as on Linux.
void SetUpSnapshots(TForm1& form, const std::filesystem::path& folder, std::uint32_t width, std::uint32_t height);

}  // namespace bench
