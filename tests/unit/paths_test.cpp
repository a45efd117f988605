// Path helpers under the rules of each system, whatever the machine running the tests.
#include <gtest/gtest.h>

#include "ui/exception.h"
#include "ui/path_rules.h"

namespace {

using ui::PosixPathRules;
using ui::WindowsPathRules;

struct CombineCase {
    const ui::PathRules* rules;
    std::wstring folder, name, joined;
};

class PathCombineTest : public testing::TestWithParam<CombineCase> {};

TEST_P(PathCombineTest, AddsTheSystemsSeparatorOnlyWhenNeeded) {
    EXPECT_EQ(ui::PathCombine(*GetParam().rules, GetParam().folder, GetParam().name), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PathCombineTest,
    testing::Values(CombineCase{&WindowsPathRules, L"C:\\Captures", L"Capture3.png", L"C:\\Captures\\Capture3.png"},
                    CombineCase{&WindowsPathRules, L"C:\\", L"Capture1.png", L"C:\\Capture1.png"},  // a drive's root
                    CombineCase{&WindowsPathRules, L"C:\\Captures\\", L"Capture1.png", L"C:\\Captures\\Capture1.png"},
                    CombineCase{&WindowsPathRules, L"C:", L"Capture1.png", L"C:Capture1.png"},
                    CombineCase{&WindowsPathRules, L"\\\\serveur\\partage", L"Capture1.png", L"\\\\serveur\\partage\\Capture1.png"},
                    CombineCase{&WindowsPathRules, L"C:/x/", L"Capture1.png", L"C:/x/Capture1.png"},
                    CombineCase{&WindowsPathRules, L"C:\\Clichés d\u2019été", L"Capture12.png", L"C:\\Clichés d\u2019été\\Capture12.png"},
                    CombineCase{&WindowsPathRules, L"", L"Capture1.png", L"Capture1.png"}));

INSTANTIATE_TEST_SUITE_P(
    Posix, PathCombineTest,
    testing::Values(CombineCase{&PosixPathRules, L"/home/léa/Clichés", L"Capture3.png", L"/home/léa/Clichés/Capture3.png"},
                    CombineCase{&PosixPathRules, L"/", L"Capture1.png", L"/Capture1.png"},  // the root
                    CombineCase{&PosixPathRules, L"/tmp/x/", L"Capture1.png", L"/tmp/x/Capture1.png"},
                    // Backslashes, colons and wildcards are ordinary characters of a name there.
                    CombineCase{&PosixPathRules, L"/tmp/a:b\\c", L"Capture1.png", L"/tmp/a:b\\c/Capture1.png"},
                    CombineCase{&PosixPathRules, L"/tmp/what?*", L"Capture1.png", L"/tmp/what?*/Capture1.png"}));

struct RefusalCase {
    const ui::PathRules* rules;
    std::wstring folder, name;
};

class PathCombineRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PathCombineRefusal, RefusesCharactersNotAllowedInPaths) {
    EXPECT_THROW(ui::PathCombine(*GetParam().rules, GetParam().folder, GetParam().name), ui::Exception);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, PathCombineRefusal,
    testing::Values(RefusalCase{&WindowsPathRules, L"C:\\a|b", L"Capture1.png"},
                    RefusalCase{&WindowsPathRules, L"C:\\a\"b", L"Capture1.png"},
                    RefusalCase{&WindowsPathRules, L"C:\\a", L"Capture<1>.png"},
                    RefusalCase{&WindowsPathRules, L"C:\\a", L"Capture?.png"},
                    RefusalCase{&WindowsPathRules, L"C:\\a*", L"Capture1.png"},
                    RefusalCase{&WindowsPathRules, L"C:\\a\tb", L"x.png"},
                    RefusalCase{&PosixPathRules, std::wstring(L"/tmp/a\0b", 8), L"x.png"}));

struct NameCase {
    const ui::PathRules* rules;
    std::wstring path, withWav, title;
};

class FileNames : public testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ChangeOnlyTheLastPartOfThePath) {
    EXPECT_EQ(ui::ChangeExtension(*GetParam().rules, GetParam().path, L".wav"), GetParam().withWav);
    EXPECT_EQ(ui::FileNameWithoutExtension(*GetParam().rules, GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileNames,
    testing::Values(NameCase{&WindowsPathRules, L"C:\\Program Files\\Orbalise\\Orbalise.exe",
                             L"C:\\Program Files\\Orbalise\\Orbalise.wav", L"Orbalise"},
                    NameCase{&WindowsPathRules, L"C:\\Temp\\tmp3F2A.tmp", L"C:\\Temp\\tmp3F2A.wav", L"tmp3F2A"},
                    NameCase{&WindowsPathRules, L"Z:\\tmp\\my.tool.exe", L"Z:\\tmp\\my.tool.wav", L"my.tool"},
                    NameCase{&WindowsPathRules, L"\\\\server\\share\\Orbalise", L"\\\\server\\share\\Orbalise.wav", L"Orbalise"},
                    NameCase{&WindowsPathRules, L"C:\\dir.v2\\prog", L"C:\\dir.v2\\prog.wav", L"prog"},
                    NameCase{&WindowsPathRules, L"C:Orbalise.EXE", L"C:Orbalise.wav", L"Orbalise"},
                    NameCase{&PosixPathRules, L"/tmp/tmpa81c.tmp", L"/tmp/tmpa81c.wav", L"tmpa81c"},
                    NameCase{&PosixPathRules, L"/opt/.hidden", L"/opt/.wav", L".hidden"},
                    NameCase{&PosixPathRules, L"/opt/dir.v2/orbalise", L"/opt/dir.v2/orbalise.wav", L"orbalise"},
                    // On POSIX systems a backslash is part of a name.
                    NameCase{&PosixPathRules, L"/tmp/a.b\\c", L"/tmp/a.wav", L"a"}));

struct LastNameCase {
    const ui::PathRules* rules;
    std::wstring path, name;
};

class LastNames : public testing::TestWithParam<LastNameCase> {};

TEST_P(LastNames, AreTheFoldersOwnNameAndARootsWholePath) {
    EXPECT_EQ(ui::LastName(*GetParam().rules, GetParam().path), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LastNames,
    testing::Values(LastNameCase{&WindowsPathRules, L"C:\\Users\\Léa\\Cours", L"Cours"},
                    LastNameCase{&WindowsPathRules, L"C:\\Users\\Léa\\Cours\\", L"Cours"},
                    LastNameCase{&WindowsPathRules, L"C:/Users/Léa/Cours/", L"Cours"},
                    LastNameCase{&WindowsPathRules, L"\\\\serveur\\partage\\Cours d\u2019été", L"Cours d\u2019été"},
                    LastNameCase{&WindowsPathRules, L"\\\\serveur\\partage", L"partage"},
                    LastNameCase{&WindowsPathRules, L"C:\\", L"C:"},
                    LastNameCase{&WindowsPathRules, L"D:", L"D:"},
                    LastNameCase{&PosixPathRules, L"/home/lea/Cours", L"Cours"},
                    LastNameCase{&PosixPathRules, L"/home/lea/Cours//", L"Cours"},
                    // On POSIX systems a backslash is part of a name.
                    LastNameCase{&PosixPathRules, L"/home/lea/a\\b", L"a\\b"},
                    LastNameCase{&PosixPathRules, L"/", L"/"}));

}  // namespace
