#include "pdf/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "processor_features.h"

namespace {

using Crc32Function = std::uint32_t (*)(std::uint32_t, const std::uint8_t*, std::size_t);

std::vector<Crc32Function> Implementations() {
    std::vector<Crc32Function> implementations{checksum::Crc32, checksum::Crc32WithZlib};
    if (checksum::HasClmul()) implementations.push_back(checksum::Crc32ByFolding);
    return implementations;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// zlib's own crc32(), a byte at a time: the definition the others must give.
std::uint32_t Reference(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) crc = static_cast<std::uint32_t>(crc32(crc, data + i, 1));
    return crc;
}

TEST(Crc32, CheckValueOfTheStandard) {
    const std::string text = "123456789";
    for (Crc32Function crc : Implementations())
        EXPECT_EQ(crc(0, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0xCBF43926u);
}

// The folding takes 64 bytes at a time, then 16, and leaves the rest: every length
// around those steps, from every alignment of a 16-byte load, going on from a CRC that
// is not zero.
TEST(Crc32, EveryLengthAndAlignmentAroundTheFoldingSteps) {
    const std::vector<std::uint8_t> bytes = RandomBytes(4096 + 16, 1);
    constexpr std::size_t Sizes[] = {0,   1,   3,   4,   15,  16,  17,  63,  64,   65,   79,   80,
                                     127, 128, 129, 143, 191, 192, 255, 256, 257, 1000, 4095, 4096};
    std::mt19937 random(2);
    for (const std::size_t size : Sizes)
        for (std::size_t offset = 0; offset < 16; ++offset) {
            const auto before = static_cast<std::uint32_t>(random());
            const std::uint32_t expected = Reference(before, bytes.data() + offset, size);
            for (Crc32Function crc : Implementations())
                EXPECT_EQ(crc(before, bytes.data() + offset, size), expected)
                    << "size " << size << ", offset " << offset;
        }
}

// A chunk's data comes in pieces, cut wherever the reader's buffer ends.
TEST(Crc32, PiecesGiveTheWholesCrc) {
    const std::vector<std::uint8_t> bytes = RandomBytes(65535, 3);
    const std::uint32_t whole = Reference(0, bytes.data(), bytes.size());
    constexpr std::size_t Cuts[] = {1, 63, 64, 4097, 65534};
    for (Crc32Function crc : Implementations())
        for (const std::size_t cut : Cuts) {
            const std::uint32_t first = crc(0, bytes.data(), cut);
            EXPECT_EQ(crc(first, bytes.data() + cut, bytes.size() - cut), whole) << "cut at " << cut;
        }
}

// A wrong "yes" would stop the program on processors without the instruction; a wrong
// "no" would leave the folding untested above. scripts/test-32bit.sh runs the 32-bit
// tests on emulated processors with and without it, and says which it chose.
TEST(Crc32, ClmulIsDetectedExactlyWhenTheProcessorHasIt) {
    const std::optional<bool> processorSays = processor::Has(processor::CarryLessMultiplication);
    if (!processorSays) GTEST_SKIP() << "not an x86 processor; HasClmul() says " << checksum::HasClmul();
    EXPECT_EQ(checksum::HasClmul(), *processorSays);
    if (const char* expected = std::getenv("ORBALISE_EXPECT_CLMUL")) {
        EXPECT_EQ(*processorSays, std::string(expected) == "1")
            << "not the processor chosen: ORBALISE_EXPECT_CLMUL=" << expected;
    }
}

}  // namespace
