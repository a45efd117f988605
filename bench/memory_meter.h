#pragma once
// Counts the heap in use by the whole process (every malloc, also zlib's and
// libpng's), to measure what writing one file needs on top of what was there.

#include <cstddef>

namespace meter {

// Starts a new measurement from the heap in use now.
void ResetPeak();
// The most heap in use since ResetPeak(), above what was in use then.
std::size_t PeakAboveStart();

}  // namespace meter
