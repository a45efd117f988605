#include "snapshot/png_row_filters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "processor_features.h"

namespace {

using namespace png::rows;

// Red, green, blue of each pixel minus those of the pixel to its left.
std::vector<std::uint8_t> Reference(const std::vector<std::uint8_t>& bgrx, std::uint32_t width) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t x = 0; x < width; ++x)
        for (int c = 2; c >= 0; --c)
            out.push_back(static_cast<std::uint8_t>(bgrx[4 * x + c] - (x ? bgrx[4 * (x - 1) + c] : 0)));
    return out;
}

TEST(BgrxFilters, EveryImplementationMatchesTheDefinitionAtEveryWidth) {
    std::mt19937 random(3);
    std::vector<BgrxFilter> filters{FilterRowBgrx};
    if (HasSsse3()) filters.push_back(FilterRowBgrxSsse3);
    for (std::uint32_t width = 1; width <= 41; ++width) {
        std::vector<std::uint8_t> bgrx(4 * width);
        for (auto& byte : bgrx) byte = static_cast<std::uint8_t>(random());
        const std::vector<std::uint8_t> expected = Reference(bgrx, width);
        for (BgrxFilter filter : filters) {
            std::vector<std::uint8_t> out(3 * width + RowSlack, 0xEE);
            filter(bgrx.data(), out.data(), width);
            EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 3 * width), expected) << "width " << width;
        }
    }
}

// The writer takes the SSSE3 filter on HasSsse3()'s word alone: a wrong "yes" would stop
// the program on older processors, a wrong "no" would only slow it. scripts/test-32bit.sh
// also runs the 32-bit tests on emulated processors with SSSE3, without even SSE2, and
// with SSE3 but not SSSE3, and says which it chose, so that the choice is checked too.
TEST(BgrxFilters, Ssse3IsDetectedExactlyWhenTheProcessorHasIt) {
    const std::optional<bool> processorSays = processor::Has(processor::Ssse3);
    if (!processorSays) GTEST_SKIP() << "not an x86 processor; HasSsse3() says " << HasSsse3();
    EXPECT_EQ(HasSsse3(), *processorSays);
    if (const char* expected = std::getenv("ORBALISE_EXPECT_SSSE3")) {
        EXPECT_EQ(*processorSays, std::string(expected) == "1")
            << "not the processor chosen: ORBALISE_EXPECT_SSSE3=" << expected;
    }
}

}  // namespace
