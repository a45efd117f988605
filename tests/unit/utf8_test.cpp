#include "ui/utf8.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
};

std::ostream& operator<<(std::ostream& out, const Utf8Case& c) { return out << c.name; }

class Utf8RoundTrip : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8RoundTrip, GoesBothWays) {
    EXPECT_EQ(ui::WideFromUtf8(GetParam().utf8), GetParam().wide);
    EXPECT_EQ(ui::Utf8FromWide(GetParam().wide), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8RoundTrip,
    testing::Values(Utf8Case{"Empty", "", L""}, Utf8Case{"Ascii", "Capture1.png", L"Capture1.png"},
                    Utf8Case{"Accents", "Cliché n°", L"Cliché n°"},
                    Utf8Case{"Apostrophe", "d\xE2\x80\x99\xC3\xA9" "cran", L"d\u2019écran"},
                    Utf8Case{"BeyondTheBasicPlane", "\xF0\x9F\x93\xB7", L"\U0001F4F7"},  // a camera
                    // Each side of each change of length, and the last character there is.
                    Utf8Case{"LastOfOneByte", "\x7F", L"\x7F"},
                    Utf8Case{"FirstOfTwoBytes", "\xC2\x80", L"\u0080"},
                    Utf8Case{"LastOfTwoBytes", "\xDF\xBF", L"\u07FF"},
                    Utf8Case{"FirstOfThreeBytes", "\xE0\xA0\x80", L"\u0800"},
                    Utf8Case{"LastOfTheBasicPlane", "\xEF\xBF\xBF", L"\uFFFF"},
                    Utf8Case{"FirstOfFourBytes", "\xF0\x90\x80\x80", L"\U00010000"},
                    Utf8Case{"LastOfUnicode", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    std::string bytes;
    std::wstring decoded;
};

std::ostream& operator<<(std::ostream& out, const InvalidCase& c) { return out << c.name; }

class Utf8Invalid : public testing::TestWithParam<InvalidCase> {};

TEST_P(Utf8Invalid, EachBadByteBecomesOneReplacementCharacter) {
    EXPECT_EQ(ui::WideFromUtf8(GetParam().bytes), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Invalid,
    testing::Values(InvalidCase{"Latin1", "caf\xE9", L"caf\uFFFD"},
                    InvalidCase{"Truncated", "a\xE2\x80", L"a\uFFFD\uFFFD"},
                    InvalidCase{"Overlong", "\xC0\xAF", L"\uFFFD\uFFFD"},
                    InvalidCase{"OverlongLastOfTwoBytes", "\xE0\x9F\xBF", L"\uFFFD\uFFFD\uFFFD"},
                    InvalidCase{"OverlongLastOfTheBasicPlane", "\xF0\x8F\xBF\xBF", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    InvalidCase{"Surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
                    InvalidCase{"PastUnicode", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    InvalidCase{"LoneContinuation", "\x80z", L"\uFFFDz"},
                    // F8 to FF lead no sequence at all, whatever follows them.
                    InvalidCase{"LeadsPastF7", "\xF8\x88\x80\x80" "\xF9\x80\x80\x80" "\xFA\x80\x80\x80" "\xFB\x80\x80\x80"
                                               "\xFC\x80\x80\x80" "\xFD\x80\x80\x80" "\xFE\x80\x80\x80" "\xFF\x80\x80\x80",
                                std::wstring(32, L'\uFFFD')}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

// UTF-16 halves that are not part of a pair; where wide strings are UTF-32 the same
// values are no characters either.
struct UnpairedCase {
    const char* name;
    std::wstring wide;
    std::string utf8;
};

std::ostream& operator<<(std::ostream& out, const UnpairedCase& c) { return out << c.name; }

class Utf8Unpaired : public testing::TestWithParam<UnpairedCase> {};

TEST_P(Utf8Unpaired, EachHalfBecomesOneReplacementCharacter) {
    EXPECT_EQ(ui::Utf8FromWide(GetParam().wide), GetParam().utf8);
}

constexpr wchar_t High = 0xD83D, Low = 0xDCF7;  // the camera's halves
const std::string Replaced = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Halves, Utf8Unpaired,
    testing::Values(UnpairedCase{"HighAlone", {L'a', High, L'b'}, "a" + Replaced + "b"},
                    UnpairedCase{"HighAtTheEnd", {L'a', High}, "a" + Replaced},
                    UnpairedCase{"LowAlone", {Low, L'b'}, Replaced + "b"},
                    UnpairedCase{"Reversed", {Low, High}, Replaced + Replaced}),
    [](const testing::TestParamInfo<UnpairedCase>& info) { return std::string(info.param.name); });

}  // namespace
