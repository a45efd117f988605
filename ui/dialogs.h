#pragma once
// Modal dialogs of the program.

#include <string>

namespace ui {

// A message box with the application's title, the text and an OK button.
void ShowMessage(const std::wstring& text);

// The shell's folder browser, titled `caption`, starting at `directory` when that
// names an existing folder (else `directory` is cleared first). Returns true with
// `directory` set to the chosen folder's path, or false when cancelled.
bool SelectDirectory(const std::wstring& caption, std::wstring& directory);

}  // namespace ui
