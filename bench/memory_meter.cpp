// Replaces malloc and friends for the benchmark program only, forwarding to glibc's
// own allocator and keeping a running total of the usable sizes.
#include "memory_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> start{0};

void Grew(void* p) {
    if (!p) return;
    const std::size_t now = inUse += malloc_usable_size(p);
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
void Shrinks(void* p) {
    if (p) inUse -= malloc_usable_size(p);
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    Grew(p);
    return p;
}
void* calloc(std::size_t n, std::size_t size) {
    void* p = __libc_calloc(n, size);
    Grew(p);
    return p;
}
void* realloc(void* old, std::size_t size) {
    Shrinks(old);
    void* p = __libc_realloc(old, size);
    Grew(p ? p : (size ? old : nullptr));
    return p;
}
void free(void* p) {
    Shrinks(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    Grew(p);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    *out = memalign(alignment, size);
    return *out ? 0 : 12 /* ENOMEM */;
}
}

namespace meter {
void ResetPeak() {
    start = inUse.load();
    peak = start.load();
}
std::size_t PeakAboveStart() { return peak.load() - start.load(); }
}  // namespace meter
