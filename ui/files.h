#pragma once
// File-system queries and path helpers.

#include <string>

namespace ui {

bool DirectoryExists(const std::wstring& path);

}  // namespace ui
