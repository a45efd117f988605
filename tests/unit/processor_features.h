#pragma once
// What the processor running a test says of a feature, read with the cpuid instruction
// here rather than through the compiler's check that the program uses; under QEMU it is
// the emulated processor's word. Nothing off x86.

#include <optional>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <cpuid.h>
#endif

namespace processor {

// Bits of what cpuid's leaf 1 gives in ECX.
constexpr unsigned CarryLessMultiplication = 1u << 1;  // PCLMULQDQ
constexpr unsigned Ssse3 = 1u << 9;

inline std::optional<bool> Has(unsigned feature) {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & feature) != 0;
#else
    (void)feature;
    return std::nullopt;
#endif
}

}  // namespace processor
