// The names of staged files: what they say of their writer, read back exactly, and
// nothing read from any other name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/staging_names.h"

namespace {

using ui::ProcessIdentity;
using ui::StagedFileName;
using ui::StagedFileWriter;
using ui::WhereWriterRan;
using ui::WriterRan;

constexpr ProcessIdentity Writer{0x1234ABCD, 0x00C0FFEE, 0x10, 0x1D9A3B2C4E5F6071};

TEST(StagedFileName, NamesTheWriterInFixedFields) {
    EXPECT_EQ(StagedFileName(Writer, 0xDEADBEEF), L"orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEF.tmp");
    EXPECT_EQ(StagedFileName(ProcessIdentity{}, 0), L"orbalise-00000000-00000000-00000000-0000000000000000-00000000.tmp");
}

TEST(StagedFileName, GivesItsWriterBack) {
    const std::vector<ProcessIdentity> writers{
        Writer,
        ProcessIdentity{},
        ProcessIdentity{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
        ProcessIdentity{0x89ABCDEF, 0, 4242, 133'500'000'000'000'000},  // Windows: no Boot, a FILETIME
    };
    for (const ProcessIdentity& writer : writers)
        for (const std::uint32_t unique : {0u, 0x0F0F0F0Fu, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << writer.Process << " " << unique);
            EXPECT_EQ(StagedFileWriter(StagedFileName(writer, unique)), writer);
        }
}

TEST(StagedFileName, NoOtherNameGivesAWriter) {
    const std::wstring name = StagedFileName(Writer, 0xDEADBEEF);
    const std::vector<std::wstring> others{
        L"",
        L"orbalise-.tmp",
        L"orb0123ABCD.tmp",  // the names staged files had before they named their writer
        L"orbalise-1234abcd-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEF.tmp",   // lower-case digits
        L"Orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEF.tmp",   // another prefix
        L"orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEF.TMP",   // another extension
        L"orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEF.tmp.bak",
        L"orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEE.tmp",    // a digit less
        L"orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEF0.tmp",  // a digit more
        L"orbalise-1234ABCD-00C0FFEE-0000010-01D9A3B2C4E5F6071-DEADBEEF.tmp",   // fields of other lengths
        L"orbalise-1234ABCD_00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEF.tmp",   // another separator
        L"orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEEG.tmp",   // not a digit
        L"orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEE\uFF10.tmp",  // a full-width digit
        L" orbalise-1234ABCD-00C0FFEE-00000010-1D9A3B2C4E5F6071-DEADBEF.tmp",
        L"Capture1.png",
    };
    for (const std::wstring& other : others) {
        SCOPED_TRACE(testing::Message() << other);
        EXPECT_NE(other, name);
        EXPECT_EQ(StagedFileWriter(other), std::nullopt);
    }
}

TEST(WhereWriterRan, OnlyThisComputerCanTellAndAnEarlierStartHasEnded) {
    struct Case {
        const char* what;
        ProcessIdentity writer;
        WriterRan expected;
    };
    const ProcessIdentity self{0x1234ABCD, 0x00C0FFEE, 77, 5000};
    const std::vector<Case> cases{
        {"itself", self, WriterRan::SinceThisStart},
        {"another process since this start", {0x1234ABCD, 0x00C0FFEE, 78, 4000}, WriterRan::SinceThisStart},
        {"the same id and start before a restart", {0x1234ABCD, 0x0BADF00D, 77, 5000}, WriterRan::BeforeThisStart},
        {"another computer", {0x4321DCBA, 0x00C0FFEE, 77, 5000}, WriterRan::Elsewhere},
        {"a writer that could not read its start", {0x1234ABCD, 0x00C0FFEE, 78, 0}, WriterRan::Elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WhereWriterRan(c.writer, self), c.expected);
    }
}

TEST(IdentityDigest, IsFnv1aOfTheBytes) {
    // The published test values of 32-bit FNV-1a.
    EXPECT_EQ(ui::IdentityDigest(""), 0x811C9DC5u);
    EXPECT_EQ(ui::IdentityDigest("a"), 0xE40C292Cu);
    EXPECT_EQ(ui::IdentityDigest("foobar"), 0xBF9CF968u);
}

}  // namespace
