#pragma once
// The Screenshot desktop portal (org.freedesktop.portal.Screenshot, version 1 and
// later, over GDBus): a picture of the whole desktop, taken without a dialog, which the desktop writes to a file of its own
// and names in its answer.

#include <optional>
#include <string>

namespace ui::gtk::portal {

// Whether the session's desktop portal takes screenshots.
bool ScreenshotPortalExists();

// Asks the desktop for a screenshot and waits for its answer: the uri of the file it
// wrote; none, with the reason in `error`, when it refused, failed or did not answer.
// While it waits, nothing else of the program runs.
std::optional<std::string> TakeDesktopScreenshot(std::wstring& error);

}  // namespace ui::gtk::portal
