#pragma once
// Sounds played by the system's audio service while the program goes on.

namespace ui {

// PlaySoundW as the program uses it, with no module: given a WAVE file's name, starts
// playing it in the background and returns at once, silent (no default sound) when
// it cannot be played; given nullptr, stops whatever sound this process plays.
// False when the sound could not be started.
bool PlaySoundW(const wchar_t* fileName);

}  // namespace ui
