#include "page_faults.h"

#include <sys/resource.h>

namespace bench {

long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

}  // namespace bench
