#include "snapshot_setup.h"

#include "capture_files.h"
#include "ui/utf8.h"

namespace bench {

namespace fs = std::filesystem;

void SetUpSnapshots(TForm1& form, const fs::path& folder, std::uint32_t width, std::uint32_t height) {
    form.CheckBox1.SetChecked(false);
    fs::create_directories(folder);
    RemoveCaptures(folder);
    form.Capture.CaptureFolder = ui::WideFromUtf8(fs::absolute(folder).string());
    form.Capture.CaptureRect = {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

}  // namespace bench
