#pragma once
// The benchmarks' two clocks, in milliseconds from an arbitrary start.
//
// Thread CPU time counts only what the calling thread computed: another program
// running on the same core slows it far less than it slows the wall clock, so it is
// the clock for comparing two computations. The wall clock is the one for work that
// waits: on the disk (a flush), on the X server (a screen copy).

namespace bench {

double ThreadCpuMs();
// What every thread of the process computed, to see how many cores work spread over
// several threads had.
double ProcessCpuMs();
double WallMs();

}  // namespace bench
