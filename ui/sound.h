#pragma once
// Sounds played by the system's audio service while the program goes on.

namespace ui {

// The flags of PlaySound that the program uses.
constexpr unsigned sndAsync = 0x0001;      // return at once, play in the background
constexpr unsigned sndNoDefault = 0x0002;  // silence, not the default sound, when it cannot be played
constexpr unsigned sndFileName = 0x00020000;  // the sound is a file's name

// PlaySoundW with no module: plays `sound`, or with nullptr stops whatever sound this
// process is playing. False when the sound could not be started.
bool PlaySoundW(const wchar_t* sound, unsigned flags);

}  // namespace ui
