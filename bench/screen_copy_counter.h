#pragma once
// Which way the program's screen copies went: through MIT-SHM (XShmGetImage, the
// server writing straight into the bitmap) or through the X connection (XGetSubImage).
// Counted by standing in for both functions in the benchmark's executable, in front of
// the libraries', and passing each call on.

namespace bench {

struct ScreenCopyCounts {
    long shared = 0;     // XShmGetImage calls
    long connection = 0; // XGetSubImage calls
};

ScreenCopyCounts ScreenCopiesSoFar();

}  // namespace bench
