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
                    Utf8Case{"BeyondTheBasicPlane", "\xF0\x9F\x93\xB7", L"\U0001F4F7"}),  // a camera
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
                    InvalidCase{"Surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
                    InvalidCase{"PastUnicode", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    InvalidCase{"LoneContinuation", "\x80z", L"\uFFFDz"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

}  // namespace
