// The file hooks of the platform the tests are built for (ui/gtk natively, ui/win32
// under Wine) on the real file system: new files and new names never replace a file.
// No display is needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "ui/platform.h"
#ifdef __linux__
#include "rename_flags.h"
#endif

namespace {

namespace fs = std::filesystem;
using ui::platform::FileOutcome;

class FileHooks : public testing::Test {
protected:
    void Write(const std::string& name, const std::string& content) {
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    std::string Read(const std::string& name) { return testsupport::FileBytes(folder / name); }
    std::wstring PathOf(const std::string& name) { return (folder / name).wstring(); }
    testsupport::ScratchFolder scratch;
    const fs::path& folder = scratch.Path();
};

struct NameCase {
    const char* name;
    bool nameTaken;
    // As on some network and FUSE file systems: the system's rename refuses the flag
    // that keeps it from replacing a file, and the hook has to make the name another way.
    bool renameFlagsRefused;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.name; }

class RenameWithoutReplacing : public FileHooks, public testing::WithParamInterface<NameCase> {};

TEST_P(RenameWithoutReplacing, GivesTheNameOnlyWhenItIsFree) {
    Write("orb1234.tmp", "nouveau");
    if (GetParam().nameTaken) Write("Capture1.png", "à garder");
#ifdef __linux__
    const testsupport::RenameFlags flags(GetParam().renameFlagsRefused);
#endif
    const FileOutcome renamed = ui::platform::RenameWithoutReplacing(PathOf("orb1234.tmp"), PathOf("Capture1.png"));
    if (GetParam().nameTaken) {
        EXPECT_EQ(renamed.Result, FileOutcome::NameTaken) << "reason: " << testing::PrintToString(renamed.Reason);
        EXPECT_EQ(Read("Capture1.png"), "à garder");
        EXPECT_EQ(Read("orb1234.tmp"), "nouveau");  // left for the caller, who tries another name
    } else {
        EXPECT_EQ(renamed.Result, FileOutcome::Done) << "reason: " << testing::PrintToString(renamed.Reason);
        EXPECT_EQ(Read("Capture1.png"), "nouveau");
        EXPECT_EQ(testsupport::NamesIn(folder), std::vector<std::string>{"Capture1.png"});
    }
}

const NameCase NameCases[] = {
    {"NameFree", false, false},
    {"NameTaken", true, false},
#ifdef __linux__
    {"NameFreeFlagsRefused", false, true},
    {"NameTakenFlagsRefused", true, true},
#endif
};

INSTANTIATE_TEST_SUITE_P(Names, RenameWithoutReplacing, testing::ValuesIn(NameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

class CreateNewFile : public FileHooks, public testing::WithParamInterface<bool> {};

TEST_P(CreateNewFile, NeverOpensAFileThatExists) {
    const bool nameTaken = GetParam();
    if (nameTaken) Write("Capture1.png", "à garder");
    ui::platform::Owned<ui::platform::OpenFile> file;
    const FileOutcome created = ui::platform::CreateNewFile(PathOf("Capture1.png"), file);
    if (nameTaken) {
        EXPECT_EQ(created.Result, FileOutcome::NameTaken);
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(Read("Capture1.png"), "à garder");
    } else {
        ASSERT_EQ(created.Result, FileOutcome::Done) << testing::PrintToString(created.Reason);
        const std::string bytes = "nouveau";
        EXPECT_EQ(ui::platform::WriteToFile(*file, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).Result,
                  FileOutcome::Done);
        EXPECT_EQ(ui::platform::CloseFile(file).Result, FileOutcome::Done);
        EXPECT_EQ(Read("Capture1.png"), "nouveau");
    }
}

INSTANTIATE_TEST_SUITE_P(Names, CreateNewFile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "NameTaken" : "NameFree"; });

}  // namespace
