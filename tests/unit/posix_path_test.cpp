// POSIX paths are bytes: they must come back from the program's wide strings exactly
// as the system gave them, UTF-8 or not.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ui/utf8.h"

namespace {

struct PathCase {
    const char* name;
    std::string bytes;
    std::wstring wide;
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.name; }

class PosixPathBytes : public testing::TestWithParam<PathCase> {};

TEST_P(PosixPathBytes, DecodeAsExpectedAndComeBackUnchanged) {
    EXPECT_EQ(ui::WideFromPosixPath(GetParam().bytes), GetParam().wide);
    EXPECT_EQ(ui::PosixPathFromWide(GetParam().wide), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PosixPathBytes,
    testing::Values(
        // UTF-8 reads as the text it is.
        PathCase{"Ascii", "/home/anne/Capture1.png", L"/home/anne/Capture1.png"},
        PathCase{"Accents", "/home/anne/Clich\xC3\xA9s d\xE2\x80\x99\xC3\xA9t\xC3\xA9", L"/home/anne/Clichés d\u2019été"},
        PathCase{"BeyondTheBasicPlane", "/\xF0\x9F\x93\xB7", L"/\U0001F4F7"},
        // Each byte that is not UTF-8 is one lone low surrogate of its own.
        PathCase{"Latin1", "/mnt/archives/Clich\xE9s", L"/mnt/archives/Clich\xDCE9s"},
        PathCase{"Latin1BeforeUtf8", "\xE9\xC3\xA9", L"\xDCE9\u00E9"},
        PathCase{"LoneContinuation", "\x80", L"\xDC80"},
        PathCase{"HighestByte", "\xFF", L"\xDCFF"},
        PathCase{"TruncatedAtTheEnd", "a\xE2\x82", L"a\xDCE2\xDC82"},
        PathCase{"Overlong", "\xC0\xAF", L"\xDCC0\xDCAF"},
        PathCase{"PastUnicode", "\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
        // The escapes themselves, written as UTF-8, are not UTF-8 (surrogates never
        // are): their bytes are escaped one by one, so that they cannot pass for the
        // single bytes they stand for.
        PathCase{"EncodedFirstEscape", "\xED\xB2\x80", L"\xDCED\xDCB2\xDC80"},
        PathCase{"EncodedLastEscape", "\xED\xB3\xBF", L"\xDCED\xDCB3\xDCBF"},
        PathCase{"EncodedHighSurrogate", "\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

void ExpectRoundTrip(const std::string& bytes) {
    const std::string back = ui::PosixPathFromWide(ui::WideFromPosixPath(bytes));
    ASSERT_EQ(back, bytes) << testing::PrintToString(bytes);
}

TEST(PosixPath, EveryOneAndTwoByteSequenceComesBack) {
    for (int first = 1; first < 256; ++first) {
        ExpectRoundTrip(std::string(1, static_cast<char>(first)));
        for (int second = 1; second < 256; ++second)
            ExpectRoundTrip(std::string{static_cast<char>(first), static_cast<char>(second)});
    }
}

TEST(PosixPath, ArbitraryBytesComeBack) {
    // Mostly bytes of multi-byte sequences, so that valid, truncated and broken ones mix.
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> length(1, 16), byte(0x01, 0xFF), high(0x80, 0xFF);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(static_cast<std::size_t>(length(generator)), '\0');
        for (char& b : bytes) b = static_cast<char>(generator() % 4 == 0 ? byte(generator) : high(generator));
        ExpectRoundTrip(bytes);
    }
}

TEST(PosixPath, ValidUtf8ReadsAsText) {
    for (const std::string text : {"Capture12.png", "Cliché n°", "d\xE2\x80\x99\xC3\xA9" "cran", "\xF0\x9F\x93\xB7",
                                   "\xEF\xBF\xBD", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_EQ(ui::WideFromPosixPath(text), ui::WideFromUtf8(text)) << text;
}

TEST(PosixPath, ShownAsTextAnEscapedByteIsTheReplacementCharacter) {
    EXPECT_EQ(ui::Utf8FromWide(ui::WideFromPosixPath("/mnt/Clich\xE9s")), "/mnt/Clich\xEF\xBF\xBDs");
}

TEST(PosixPath, SurrogatesThatStandForNoByteBecomeTheReplacementCharacter) {
    // Just outside U+DC80..U+DCFF, and a high surrogate: no path read from the system
    // holds them.
    EXPECT_EQ(ui::PosixPathFromWide(L"a\xDC7F" L"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ui::PosixPathFromWide(L"\xDD00"), "\xEF\xBF\xBD");
    EXPECT_EQ(ui::PosixPathFromWide(L"\xD800"), "\xEF\xBF\xBD");
}

}  // namespace
