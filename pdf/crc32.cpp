#include "pdf/crc32.h"

#include <zlib.h>

#include <algorithm>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <immintrin.h>
#define CRC32_CLMUL __attribute__((target("sse2,pclmul")))
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
#include <intrin.h>
#include <immintrin.h>
#define CRC32_CLMUL
#endif

namespace checksum {

std::uint32_t Crc32WithZlib(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    // zlib takes at most a uInt at a time.
    while (size > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(::crc32(crc, data, piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

#ifdef CRC32_CLMUL

namespace {

// The folding, after Gopal et al., "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" (Intel, 2009), in the reflected bit order of the bytes: a
// 128-bit register holds 16 bytes as they lie, byte 0's lowest bit the coefficient of
// x^127. Its low half H and high half L make H·x^64 + L. Moving it D bits further on is
// H·x^(D+64) + L·x^D, and any polynomial congruent modulo the CRC's will do, so
// H·(x^(D+64) mod P) + L·(x^D mod P), which fits in 96 bits, and the next bytes are
// added (exclusive or) to it. Once the data is folded into 16 bytes congruent to the
// whole, their CRC is the whole's.

constexpr std::uint64_t Polynomial = 0x104C11DB7;

// x^n mod P as a reflected 64-bit operand: the coefficient of x^d at bit 63 - d. A
// carry-less product of two such operands comes out one bit lower than the register
// layout wants, so each constant is taken one power lower: x^(n-1).
constexpr std::uint64_t PowerOfX(unsigned n) {
    std::uint64_t remainder = 1;
    for (unsigned i = 0; i < n; ++i) {
        remainder <<= 1;
        if (remainder >> 32) remainder ^= Polynomial;
    }
    std::uint64_t reflected = 0;
    for (unsigned d = 0; d < 32; ++d)
        if (remainder >> d & 1) reflected |= std::uint64_t{1} << (63 - d);
    return reflected;
}

struct FoldConstants {
    std::uint64_t high, low;  // for H and for L
};

constexpr FoldConstants FoldBy(unsigned bits) { return {PowerOfX(bits + 64 - 1), PowerOfX(bits - 1)}; }

constexpr FoldConstants By128 = FoldBy(128);
constexpr FoldConstants By512 = FoldBy(512);

CRC32_CLMUL __m128i Constants(const FoldConstants& constants) {
    return _mm_set_epi32(static_cast<int>(constants.low >> 32), static_cast<int>(constants.low),
                         static_cast<int>(constants.high >> 32), static_cast<int>(constants.high));
}

CRC32_CLMUL __m128i Fold(__m128i folded, __m128i constants, __m128i next) {
    const __m128i high = _mm_clmulepi64_si128(folded, constants, 0x00);
    const __m128i low = _mm_clmulepi64_si128(folded, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

CRC32_CLMUL __m128i Load(const std::uint8_t* data) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)); }

}  // namespace

CRC32_CLMUL std::uint32_t Crc32ByFolding(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    if (size < 64) return Crc32WithZlib(crc, data, size);
    // Four lanes of 16 bytes each, folded 64 bytes on at a time, so that each waits on
    // the multiplication of its own alone. The register's starting value, inverted,
    // counts as added to the first four bytes.
    __m128i lane0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(~crc)));
    __m128i lane1 = Load(data + 16), lane2 = Load(data + 32), lane3 = Load(data + 48);
    data += 64;
    size -= 64;
    const __m128i by512 = Constants(By512);
    for (; size >= 64; data += 64, size -= 64) {
        lane0 = Fold(lane0, by512, Load(data));
        lane1 = Fold(lane1, by512, Load(data + 16));
        lane2 = Fold(lane2, by512, Load(data + 32));
        lane3 = Fold(lane3, by512, Load(data + 48));
    }
    const __m128i by128 = Constants(By128);
    __m128i folded = Fold(Fold(Fold(lane0, by128, lane1), by128, lane2), by128, lane3);
    for (; size >= 16; data += 16, size -= 16) folded = Fold(folded, by128, Load(data));

    alignas(16) std::uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), folded);
    // The folded bytes already hold the starting value: their CRC starts from a clear
    // register.
    return Crc32WithZlib(Crc32WithZlib(0xFFFFFFFF, bytes, sizeof bytes), data, size);
}

bool HasClmul() {
#if defined(_MSC_VER)
    int info[4];
    __cpuid(info, 1);
    return (info[2] & (1 << 1)) != 0;
#else
    return __builtin_cpu_supports("pclmul");
#endif
}

#else

std::uint32_t Crc32ByFolding(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    return Crc32WithZlib(crc, data, size);
}

bool HasClmul() { return false; }

#endif

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    static const bool folding = HasClmul();
    return folding ? Crc32ByFolding(crc, data, size) : Crc32WithZlib(crc, data, size);
}

}  // namespace checksum
