#pragma once

// Starts the camera sound carried in the program's resources and returns at once.
// A sound that cannot be prepared or played is silent: the snapshot it goes with
// matters more.
void PlayCameraSoundFromRes() noexcept;
