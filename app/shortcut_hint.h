#pragma once
// What the tooltip of "Prendre un cliché" says of its shortcut: the keys, or how to
// have them, as far as the program knows how presses reach it.

#include <string>

#include "ui/shortcut.h"

std::wstring ShortcutHint(const ui::GlobalShortcut& Shortcut);
