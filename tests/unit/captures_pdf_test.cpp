// "Créer le PDF" on the in-memory layer and a real temporary folder: which files go
// in and in what order, what is left out and said, the name that never replaces a
// file, failures that leave nothing, and the background: the button while it runs,
// the snapshots taken before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "app/main_form.h"
#include "gate.h"
#include "pdf/pdf_writer.h"
#include "pdf_reading.h"
#include "png_file_builder.h"
#include "scratch_folder.h"
#include "ui/application.h"
#include "ui/null/null_platform.h"
#include "ui/utf8.h"

namespace {

namespace fs = std::filesystem;
using pngfile::Bytes;

// Each char of the strerror text becomes one wchar_t, so the expected reason matches only where
// the program widens the same text byte by byte.
std::wstring SystemReason(int error) {
    const std::string text = std::strerror(error);
    return {text.begin(), text.end()};
}

class CapturesPdfCommand : public testing::Test {
protected:
    // Resets the null platform's script first, so that messages, error boxes, flushed names and
    // hooks from an earlier test cannot leak in; CaptureFolder and Dir then both name the new
    // folder.
    void SetUp() override {
        ui::null::Reset();
        fs::create_directory(folder);
        state.CaptureFolder = Wide(folder);
        state.Dir = state.CaptureFolder;
    }
    // Written in binary mode so the exact bytes, damaged ones included, reach the disk unchanged.
    void Put(const std::string& name, const Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    }
    void PutText(const std::string& name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; }
    // A picture as the program writes it; the same seed gives the same picture.
    Bytes PutPicture(const std::string& name, std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
        const Bytes bytes = pngfile::WrittenByTheProgram(width, height, seed);
        Put(name, bytes);
        return bytes;
    }
    // The tests compare this list with sorted lists, so it is read in sorted order.
    std::vector<std::string> Names() { return testsupport::NamesIn(folder); }
    // The path as the program holds it (the tests run in the C locale).
    static std::wstring Wide(const fs::path& path) { return ui::WideFromPosixPath(path.string()); }
    // The PDF's pages, each page's image data and size, the file read independently.
    struct Page {
        std::uint32_t width, height;
        std::string data;
        friend bool operator==(const Page&, const Page&) = default;
    };
    // Reads the written file back with pdftest rather than through the program, taking each page's
    // /Im0 image: its /Width and /Height and its raw stream. It also keeps the trailer's /Info
    // dictionary in info for the title and date check.
    std::vector<Page> PagesOf(const std::string& name) {
        pdfBytes = testsupport::FileBytes(folder / name);
        const pdftest::Pdf pdf = pdftest::Read(pdftest::ViewOf(pdfBytes));
        info = pdf.Dictionary(pdftest::Referenced(pdf.trailer, "/Info"));
        std::vector<Page> pages;
        for (const std::uint32_t page : pdf.Pages()) {
            const std::uint32_t image = pdftest::Referenced(pdf.Dictionary(page), "/Im0");
            const std::string dictionary = pdf.Dictionary(image);
            pages.push_back({static_cast<std::uint32_t>(std::stoul(pdftest::Value(dictionary, "/Width"))),
                             static_cast<std::uint32_t>(std::stoul(pdftest::Value(dictionary, "/Height"))),
                             pdf.Stream(image)});
        }
        return pages;
    }
    // The expected page is the PNG's own image data, so a match means the PDF holds that data
    // unchanged rather than re-encoded.
    static Page PageOf(const Bytes& png, std::uint32_t width, std::uint32_t height) {
        const Bytes data = pngfile::ImageDataOf(png);
        return {width, height, std::string(data.begin(), data.end())};
    }
    // Running until idle lets the background work and the results it posts finish before the test
    // checks anything.
    void CreatePdf() {
        ui::null::Click(form.Button4);
        ui::null::RunUntilIdle();
    }
    std::vector<std::wstring>& Messages() { return ui::null::TheScript().messages; }
    std::vector<std::wstring>& ErrorBoxes() { return ui::null::TheScript().errorBoxes; }

    testsupport::ScratchFolder scratch;
    // A folder name that PDFDocEncoding holds, apostrophe and accents included.
    const fs::path folder = scratch.Path() / "Cours d\xE2\x80\x99\xC3\xA9t\xC3\xA9";
    ui::Application app;
    TForm1& form = app.CreateForm<TForm1>();
    CaptureState& state = form.Capture;
    std::string pdfBytes;
    std::string info;
};

// With no folder chosen, the click only asks for one: the button stays enabled and no file
// appears.
TEST_F(CapturesPdfCommand, WithoutAFolderAsksForOneAndDoesNothing) {
    state.CaptureFolder.clear();
    ui::null::Click(form.Button4);
    ui::null::RunUntilIdle();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Veuillez d\u2019abord choisir le dossier."});
    EXPECT_TRUE(form.Button4.Enabled());
    EXPECT_TRUE(Names().empty());
}

TEST_F(CapturesPdfCommand, GathersTheFolderSnapshotsInTheOrderOfTheirNumbers) {
    // Earlier runs' files count as much as this run's; numbers sort as numbers.
    const Bytes first = PutPicture("Capture1.png", 13, 7, 1);
    const Bytes second = PutPicture("Capture2.png", 20, 10, 2);
    const Bytes tenth = PutPicture("Capture10.png", 5, 3, 10);
    // Its name fits the pattern but its content is text, so it is the only file named among those
    // left out.
    PutText("Capture7.png", "pas une image");
    // Names that the program never gives its snapshots.
    for (const char* other : {"Capture07.png", "capture3.png", "Capture3.PNG", "Capture5.png.bak", "Capture.png",
                              "Capture-4.png", "Capture+4.png", "Capture2147483648.png", "Capture 4.png"})
        PutPicture(other, 3, 3, 99);
    // Taken before the click, so the check below shows that exactly one file, the PDF, was added.
    const std::vector<std::string> before = Names();

    CreatePdf();
    // The name runs from the first to the last number gathered, 1 and 10. The silently ignored
    // names never appear in the message.
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"PDF enregistré : Captures1-10.pdf (3 pages).\n\nLaissés de côté :\n"
                                                    L"Capture7.png : ce n\u2019est pas une image PNG"});
    EXPECT_TRUE(ErrorBoxes().empty());
    std::vector<std::string> after = before;
    after.push_back("Captures1-10.pdf");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Names(), after);  // no temporary file left
    EXPECT_EQ(PagesOf("Captures1-10.pdf"),
              (std::vector<Page>{PageOf(first, 13, 7), PageOf(second, 20, 10), PageOf(tenth, 5, 3)}));
    // The creation date must read as D:20 followed by twelve digits and a signed hour and minute
    // offset.
    EXPECT_TRUE(std::regex_match(info, std::regex(R"(<< /Title \(Orbalise \\205 Cours d\\220\\351t\\351\) /Producer \(Orbalise\) )"
                                                  R"(/CreationDate \(D:20\d{12}[+-]\d\d'\d\d'\) >>)")))
        << info;
    // Put on the disk under its name, as a snapshot is.
    const std::wstring path = Wide(folder / "Captures1-10.pdf");
    // Exactly one flush, and it is for the PDF's final path, not for any temporary name.
    EXPECT_EQ(ui::null::TheScript().flushedNames, (std::vector<std::pair<std::wstring, bool>>{{path, true}}));
    EXPECT_EQ(ui::null::TheScript().flushed.size(), 1u);
    // Making the PDF leaves the snapshot label as it was.
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°");
    EXPECT_TRUE(form.Button4.Enabled());
}

TEST_F(CapturesPdfCommand, OnePictureIsOnePage) {
    const Bytes only = PutPicture("Capture4.png", 1, 1, 4);
    CreatePdf();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"PDF enregistré : Captures4-4.pdf (1 page)."});
    EXPECT_EQ(PagesOf("Captures4-4.pdf"), std::vector<Page>{PageOf(only, 1, 1)});
}

struct TakenCase {
    const char* name;
    std::vector<std::string> taken;
    std::string written;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const TakenCase& c) { return out << c.name; }

class TakenNames : public CapturesPdfCommand, public testing::WithParamInterface<TakenCase> {};

TEST_P(TakenNames, AreNeverReplaced) {
    const Bytes first = PutPicture("Capture1.png", 4, 4, 1);
    const Bytes second = PutPicture("Capture2.png", 4, 4, 2);
    // A name ending in a slash stands for a folder, which takes the name as much as a file does.
    const auto isFolder = [](const std::string& name) { return name.back() == '/'; };
    for (const std::string& name : GetParam().taken) {
        if (isFolder(name))
            fs::create_directory(folder / name);
        else
            PutText(name, "à garder");
    }
    CreatePdf();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"PDF enregistré : " + ui::WideFromUtf8(GetParam().written) +
                                                    L" (2 pages)."});
    for (const std::string& name : GetParam().taken) {
        if (isFolder(name)) continue;
        EXPECT_EQ(testsupport::FileBytes(folder / name), "à garder");
    }
    EXPECT_EQ(PagesOf(GetParam().written), (std::vector<Page>{PageOf(first, 4, 4), PageOf(second, 4, 4)}));
    // The two pictures, the PDF and every taken entry, folders included.
    EXPECT_EQ(Names().size(), 3 + GetParam().taken.size());
}

// The cases show that the first free name among the plain one, then " (2)", " (3)", … is used.
// GapUsed takes the plain name even though " (2)" exists, and names for other ranges do not count.
INSTANTIATE_TEST_SUITE_P(
    Folders, TakenNames,
    testing::Values(TakenCase{"Free", {}, "Captures1-2.pdf"},
                    TakenCase{"Taken", {"Captures1-2.pdf"}, "Captures1-2 (2).pdf"},
                    TakenCase{"TwiceTaken", {"Captures1-2.pdf", "Captures1-2 (2).pdf"}, "Captures1-2 (3).pdf"},
                    TakenCase{"GapUsed", {"Captures1-2 (2).pdf"}, "Captures1-2.pdf"},
                    TakenCase{"FolderTakesTheName", {"Captures1-2.pdf/"}, "Captures1-2 (2).pdf"},
                    TakenCase{"OtherRangesDoNotCount", {"Captures1-3.pdf", "Captures2-2.pdf"}, "Captures1-2.pdf"}),
    [](const testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

// A file that does not fit the snapshot pattern is neither gathered nor listed, so the message
// names nothing left out.
TEST_F(CapturesPdfCommand, AFolderWithoutSnapshotsWritesNothing) {
    PutText("notes.txt", "rien");
    CreatePdf();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Aucun cliché à réunir dans ce dossier."});
    EXPECT_EQ(Names(), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(form.Button4.Enabled());
}

// A PNG file of the picture with its header changed at `at` (8 bit depth, 9 colour
// type, 12 interlace).
Bytes WithHeaderByte(Bytes png, std::size_t at, std::uint8_t value) {
    // The IHDR data starts at byte 16: 8 for the signature, then the chunk's 4-byte length and
    // 4-byte type.
    png[16 + at] = value;
    // Copies the 13 IHDR data bytes, now holding the changed value.
    const Bytes header(png.begin() + 16, png.begin() + 29);
    const Bytes chunk = pngfile::Chunk("IHDR", header);
    // The rebuilt chunk is laid back at offset 8 over the original IHDR, so the only difference
    // the reader finds is the header value itself.
    std::copy(chunk.begin(), chunk.end(), png.begin() + 8);
    return png;
}

TEST_F(CapturesPdfCommand, FilesThatArePicturesNoLongerAreLeftOutWithTheirReasons) {
    const Bytes picture = pngfile::WrittenByTheProgram(300, 200, 5);
    Bytes damaged = picture;  // a byte of its image data changed: only the copy reads it
    // 8 signature bytes plus the 25-byte IHDR chunk plus the next chunk's 8-byte length and type
    // put this byte 1000 bytes into that chunk's data. The file stays whole but its content no
    // longer checks.
    damaged[8 + 25 + 8 + 1000] ^= 0x40;
    Put("Capture1.png", damaged);
    const Bytes second = PutPicture("Capture2.png", 30, 20, 2);
    // Cutting 20 bytes off the end gives a file that stops early: "incomplet", not "endommagé".
    Put("Capture3.png", Bytes(picture.begin(), picture.end() - 20));
    Put("Capture4.png", WithHeaderByte(picture, 8, 16));
    Put("Capture5.png", WithHeaderByte(picture, 9, 6));
    Put("Capture6.png", WithHeaderByte(picture, 12, 1));
    // A folder under a snapshot's name fails when read, and the system's reason is shown after
    // "illisible".
    fs::create_directory(folder / "Capture8.png");
    // An empty file is reported as not a PNG.
    Put("Capture9.png", {});
    const Bytes last = PutPicture("Capture11.png", 40, 10, 11);
    Put("Capture12.png", damaged);  // after the last good one: the name still ends at 11

    CreatePdf();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{
                              L"PDF enregistré : Captures2-11.pdf (2 pages).\n\nLaissés de côté :\n"
                              L"Capture1.png : le fichier est endommagé\n"
                              L"Capture3.png : le fichier est incomplet\n"
                              L"Capture4.png : ses couleurs ne sont pas sur 8 bits\n"
                              L"Capture5.png : ce n\u2019est pas une image en couleurs sans transparence\n"
                              L"Capture6.png : l\u2019image est entrelacée\n"
                              L"Capture8.png : illisible : " + SystemReason(EISDIR) + L"\n"
                              L"Capture9.png : ce n\u2019est pas une image PNG\n"
                              L"Capture12.png : le fichier est endommagé"});
    // The pages begun for the damaged files left nothing in it.
    EXPECT_EQ(PagesOf("Captures2-11.pdf"), (std::vector<Page>{PageOf(second, 30, 20), PageOf(last, 40, 10)}));
    // Capture1 to 6, 8, 9, 11 and 12 make ten entries, plus the PDF.
    EXPECT_EQ(Names().size(), 11u);  // the ten files and the PDF
}

TEST_F(CapturesPdfCommand, OnlyFilesLeftOutWriteNothingAndNameThem) {
    // Twelve rejects, but the message lists only the first ten and counts the rest as "et 2
    // autres".
    for (int n = 1; n <= 12; ++n) PutText("Capture" + std::to_string(n) + ".png", "texte");
    const std::vector<std::string> before = Names();
    CreatePdf();
    std::wstring expected = L"Aucun cliché à réunir dans ce dossier.\n\nLaissés de côté :";
    for (int n = 1; n <= 10; ++n) expected += L"\nCapture" + std::to_wstring(n) + L".png : ce n\u2019est pas une image PNG";
    EXPECT_EQ(Messages(), std::vector<std::wstring>{expected + L"\net 2 autres"});
    // Nothing was written, so the folder is exactly as before.
    EXPECT_EQ(Names(), before);
}

// Every write fails, so only an error box is shown, no success message appears, and no PDF or
// temporary file stays behind.
TEST_F(CapturesPdfCommand, AFullDiskLeavesNothingAndSaysWhy) {
    PutPicture("Capture1.png", 20, 10, 1);
    PutPicture("Capture2.png", 20, 10, 2);
    ui::null::TheScript().writesFail = true;
    CreatePdf();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::wstring>{L"Impossible d\u2019écrire le fichier \"" +
                                                      Wide(folder / "Captures1-2.pdf") + L"\". " +
                                                      SystemReason(ENOSPC) + L"."});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png"}));
    EXPECT_TRUE(form.Button4.Enabled());
}

// The folder is gone before the click, so reading it fails with the system's reason for a missing
// path.
TEST_F(CapturesPdfCommand, ARemovedFolderSaysWhy) {
    fs::remove(folder);
    CreatePdf();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::wstring>{L"Impossible de lire le dossier \"" + Wide(folder) + L"\". " +
                                                      SystemReason(ENOENT) + L"."});
    EXPECT_TRUE(form.Button4.Enabled());
}

// The PDF's file waits at its first write while the test looks at the program.
class CapturesPdfInTheBackground : public CapturesPdfCommand {
protected:
    void SetUp() override {
        CapturesPdfCommand::SetUp();
        // A 32 × 17 zone (42 − 10 by 37 − 20), the size the last test expects for its snapshot's
        // page.
        state.CaptureRect = {10, 20, 42, 37};
    }
    // Opening the gate here releases any writer still held when a test stops early, so no thread
    // stays blocked.
    void TearDown() override { writes.Open(); }
    // At most 2000 tries 5 ms apart, about ten seconds. Each try runs posted actions so that
    // results sent back from the background get handled. The condition's last value is returned.
    bool WaitUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) {
            ui::null::RunPostedActions();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }
    testsupport::Gate writes;
};

TEST_F(CapturesPdfInTheBackground, TheButtonWaitsForItWhileSnapshotsGoOn) {
    const Bytes first = PutPicture("Capture1.png", 20, 10, 1);
    const Bytes second = PutPicture("Capture2.png", 20, 10, 2);
    std::atomic<bool> held = false;
    // The exchange lets only the first write wait; later writes, including the snapshot's, go
    // through.
    ui::null::TheScript().onWrite = [&](const std::wstring&) {
        if (!held.exchange(true)) writes.Wait();  // the PDF's first write, then no other
    };
    ui::null::Click(form.Button4);
    // ASSERT, because nothing that follows means anything if the PDF's write was never reached.
    ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
    EXPECT_FALSE(form.Button4.Enabled());
    // Must not start a second PDF, since only one message is expected below.
    ui::null::Click(form.Button4);  // a disabled button takes no click

    // Snapshots, written and named while the PDF is held.
    ui::null::Click(form.Button3);
    // The snapshot is written and numbered 3 while the PDF is still held, so snapshots are not
    // blocked by it.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(folder / "Capture3.png"); }));
    EXPECT_EQ(form.Label5.Caption(), L"Cliché n°3");
    // No message appears until the PDF's work ends.
    EXPECT_TRUE(Messages().empty());

    writes.Open();
    ui::null::RunUntilIdle();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"PDF enregistré : Captures1-2.pdf (2 pages)."});
    EXPECT_EQ(PagesOf("Captures1-2.pdf"), (std::vector<Page>{PageOf(first, 20, 10), PageOf(second, 20, 10)}));
    EXPECT_TRUE(form.Button4.Enabled());
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(CapturesPdfInTheBackground, TakesTheSnapshotsTakenBeforeAndNoneTakenAfter) {
    // Every write waits, so the first snapshot stays unnamed until the gate opens.
    ui::null::TheScript().onWrite = [&](const std::wstring&) { writes.Wait(); };
    ui::null::Click(form.Button3);  // compressed, not yet named
    ui::null::Click(form.Button4);
    // Taken after the PDF began, so it stays out of it: the name is 1-1 with a single page.
    ui::null::Click(form.Button3);
    writes.Open();
    ui::null::RunUntilIdle();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"PDF enregistré : Captures1-1.pdf (1 page)."});
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture1.png", "Capture2.png", "Captures1-1.pdf"}));
    EXPECT_EQ(PagesOf("Captures1-1.pdf").size(), 1u);
    const std::string snapshot = testsupport::FileBytes(folder / "Capture1.png");
    // The page must match the snapshot actually written, at the zone's 32 × 17.
    EXPECT_EQ(PagesOf("Captures1-1.pdf"), std::vector<Page>{PageOf(Bytes(snapshot.begin(), snapshot.end()), 32, 17)});
}

}  // namespace
