// The file hooks of the platform the tests are built for (ui/gtk natively, ui/win32
// under Wine) on the real file system: new files and new names never replace a file;
// folders are listed and files read at any offset, past 4 GiB too. No display is
// needed.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(FileHooks, AFolderListsEveryNameButItselfAndItsParent) {
    Write("Capture1.png", "a");
    Write("notes.txt", "b");
    fs::create_directory(folder / "sous-dossier");
    // With a separator at its end too, as a drive's root folder comes.
    for (const std::wstring& path : {folder.wstring(), (folder / "").wstring()}) {
        std::vector<std::wstring> names;
        const FileOutcome listed = ui::platform::ListFolderNames(path, names);
        ASSERT_EQ(listed.Result, FileOutcome::Done) << testing::PrintToString(listed.Reason);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::wstring>{L"Capture1.png", L"notes.txt", L"sous-dossier"}));
    }
    std::vector<std::wstring> names;
    fs::create_directory(folder / "vide");
    EXPECT_EQ(ui::platform::ListFolderNames(PathOf("vide"), names).Result, FileOutcome::Done);
    EXPECT_TRUE(names.empty());
    const FileOutcome missing = ui::platform::ListFolderNames(PathOf("absent"), names);
    EXPECT_EQ(missing.Result, FileOutcome::Failed);
    EXPECT_FALSE(missing.Reason.empty());
}

std::string ReadAt(ui::platform::OpenFile& file, std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t read = 0;
    const FileOutcome outcome =
        ui::platform::ReadFromFileAt(file, offset, reinterpret_cast<std::uint8_t*>(bytes.data()), size, read);
    EXPECT_EQ(outcome.Result, FileOutcome::Done) << testing::PrintToString(outcome.Reason);
    bytes.resize(read);
    return bytes;
}

TEST_F(FileHooks, AFileIsReadAtAnyOffsetUpToItsEnd) {
    Write("Capture1.png", "0123456789");
    ui::platform::Owned<ui::platform::OpenFile> file;
    ASSERT_EQ(ui::platform::OpenFileToRead(PathOf("Capture1.png"), file).Result, FileOutcome::Done);
    EXPECT_EQ(ReadAt(*file, 3, 4), "3456");
    EXPECT_EQ(ReadAt(*file, 0, 2), "01");  // back again
    EXPECT_EQ(ReadAt(*file, 8, 10), "89");
    EXPECT_EQ(ReadAt(*file, 10, 4), "");
    EXPECT_EQ(ReadAt(*file, 1000, 4), "");

    const FileOutcome missing = ui::platform::OpenFileToRead(PathOf("absent.png"), file);
    EXPECT_EQ(missing.Result, FileOutcome::Failed);
    EXPECT_FALSE(missing.Reason.empty());
}

// A sparse file: the disk holds only its first and last bytes.
TEST_F(FileHooks, AFileIsReadPast4GiB) {
    constexpr std::uint64_t Far = (std::uint64_t{5} << 30) + 3;
    Write("grand.png", "head");
    fs::resize_file(folder / "grand.png", Far);
    std::ofstream(folder / "grand.png", std::ios::binary | std::ios::app) << "tail";
    ASSERT_EQ(fs::file_size(folder / "grand.png"), Far + 4);
    ui::platform::Owned<ui::platform::OpenFile> file;
    ASSERT_EQ(ui::platform::OpenFileToRead(PathOf("grand.png"), file).Result, FileOutcome::Done);
    EXPECT_EQ(ReadAt(*file, Far - 2, 8), std::string("\0\0tail", 6));
    EXPECT_EQ(ReadAt(*file, Far - (std::uint64_t{1} << 32), 4), std::string(4, '\0'));
    EXPECT_EQ(ReadAt(*file, 0, 4), "head");
}

}  // namespace
