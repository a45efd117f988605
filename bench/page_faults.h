#pragma once
// Page faults of the calling thread: a fresh block of memory costs one for each of its
// pages the first time it is touched, which the wall clock alone cannot tell apart from
// computing.

namespace bench {

// Minor faults (no disk read) so far.
long MinorPageFaults();

}  // namespace bench
