#include "snapshot/captures_pdf.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include "pdf/pdf_naming.h"
#include "pdf/png_chunks.h"
#include "snapshot/capture_naming.h"
#include "ui/background_jobs.h"
#include "ui/dialogs.h"
#include "ui/exception.h"
#include "ui/files.h"
#include "ui/utf8.h"

namespace {

// The box names this many files left out at most, and counts the others.
constexpr std::size_t LeftOutNamed = 10;

class StagedFileSink : public pdf::ByteSink {
public:
    explicit StagedFileSink(ui::StagedFile& file) : file_(file) {}
    void Write(const std::uint8_t* data, std::size_t size) override { file_.Write(data, size); }

private:
    ui::StagedFile& file_;
};

class FileSource : public png_chunks::Source {
public:
    explicit FileSource(const std::wstring& path) : reader_(path) {}
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        return reader_.ReadAt(offset, data, size);
    }

private:
    ui::FileReader reader_;
};

std::wstring ProblemWith(png_chunks::ErrorKind kind) {
    switch (kind) {
        case png_chunks::ErrorKind::NotPng: return L"ce n\u2019est pas une image PNG";
        case png_chunks::ErrorKind::Truncated: return L"le fichier est incomplet";
        case png_chunks::ErrorKind::BadCrc: return L"le fichier est endommagé";
        case png_chunks::ErrorKind::Malformed: return L"l\u2019image PNG est mal formée";
        case png_chunks::ErrorKind::UnsupportedBitDepth: return L"ses couleurs ne sont pas sur 8 bits";
        case png_chunks::ErrorKind::UnsupportedColourType:
            return L"ce n\u2019est pas une image en couleurs sans transparence";
        case png_chunks::ErrorKind::Interlaced: return L"l\u2019image est entrelacée";
        case png_chunks::ErrorKind::ChangedWhileRead: return L"le fichier a changé pendant sa lecture";
    }
    return L"l\u2019image n\u2019a pas pu être lue";
}

std::wstring Unreadable(const ui::FileReadError& error) { return L"illisible : " + error.Reason(); }

// A picture whose page had begun could not be read to its end.
struct PageFailed {
    std::int32_t number;
    std::wstring reason;
};

// One try at the whole file; throws PageFailed for a picture that fails once its page
// has begun, and the staged file goes with everything written so far.
CapturesPdf TryWriting(const std::wstring& folder, const std::vector<std::int32_t>& numbers,
                       const pdf::Date& created, const std::map<std::int32_t, std::wstring>& failedBefore) {
    // Errors name the file that the snapshots in the folder would make.
    ui::StagedFile file(folder, ui::PathCombine(folder, pdf::CapturesPdfName(numbers.front(), numbers.back(), 1)));
    StagedFileSink sink(file);
    pdf::Writer writer(sink);
    png_chunks::ReadBuffer buffer;
    CapturesPdf made;
    std::optional<std::int32_t> first;
    std::int32_t last = 0;
    for (const std::int32_t number : numbers) {
        if (const auto failed = failedBefore.find(number); failed != failedBefore.end()) {
            made.LeftOut.push_back({number, failed->second});
            continue;
        }
        std::optional<FileSource> source;
        png_chunks::Layout layout;
        try {
            source.emplace(ui::PathCombine(folder, CaptureFileName(number)));
            layout = png_chunks::ReadLayout(*source, buffer);
        } catch (const png_chunks::Error& error) {
            made.LeftOut.push_back({number, ProblemWith(error.Kind())});
            continue;
        } catch (const ui::FileReadError& error) {
            made.LeftOut.push_back({number, Unreadable(error)});
            continue;
        }
        writer.BeginPage(layout.Width, layout.Height, layout.ImageDataBytes);
        try {
            png_chunks::ImageData data(*source, layout, buffer);
            for (auto piece = data.Next(); !piece.empty(); piece = data.Next()) writer.ImageData(piece);
        } catch (const png_chunks::Error& error) {
            throw PageFailed{number, ProblemWith(error.Kind())};
        } catch (const ui::FileReadError& error) {
            throw PageFailed{number, Unreadable(error)};
        }
        writer.EndPage();
        if (!first) first = number;
        last = number;
    }
    if (!first) return made;  // nothing to gather: the staged file goes

    const std::string title = "Orbalise \u2013 " + ui::Utf8FromWide(ui::FolderName(folder));
    writer.Finish(pdf::DocumentInfo{title, "Orbalise", created});
    made.Pages = writer.Pages();
    for (std::int64_t copy = 1;; ++copy) {
        made.FileName = pdf::CapturesPdfName(*first, last, copy);
        if (file.Publish(ui::PathCombine(folder, made.FileName))) return made;
    }
}

// The PDF of the snapshots of a folder, begun once the snapshots taken before have
// their names and written beside the snapshots taken after.
class CapturesPdfJob : public ui::SideJob {
public:
    CapturesPdfJob(std::wstring folder, const pdf::Date& created, std::function<void()> ended)
        : folder_(std::move(folder)), created_(created), ended_(std::move(ended)) {}

    void Begin() override { numbers_ = CaptureNumbersIn(folder_); }
    void Run() override { made_ = WriteCapturesPdf(folder_, numbers_, created_); }
    void Report(std::exception_ptr error) override {
        if (ended_) ended_();
        if (error) std::rethrow_exception(error);
        ui::ShowMessage(CapturesPdfMessage(made_));
    }

private:
    const std::wstring folder_;
    const pdf::Date created_;
    std::function<void()> ended_;
    std::vector<std::int32_t> numbers_;
    CapturesPdf made_;
};

}  // namespace

std::vector<std::int32_t> CaptureNumbersIn(const std::wstring& folder) {
    std::vector<std::int32_t> numbers;
    for (const std::wstring& name : ui::FolderNames(folder))
        if (const std::optional<std::int32_t> number = CaptureNumberOf(name)) numbers.push_back(*number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

CapturesPdf WriteCapturesPdf(const std::wstring& folder, const std::vector<std::int32_t>& numbers,
                             const pdf::Date& created) {
    if (numbers.empty()) return {};
    // A file that fails once its page has begun (damaged, or changed meanwhile) has
    // put part of itself in the file: the file is made anew without it.
    std::map<std::int32_t, std::wstring> failed;
    for (;;) {
        try {
            return TryWriting(folder, numbers, created, failed);
        } catch (const PageFailed& page) {
            failed.emplace(page.number, page.reason);
        } catch (const pdf::Error&) {
            throw ui::Exception(L"Les clichés du dossier ne tiennent pas dans un seul fichier PDF, qui dépasserait "
                                L"9 999 999 999 octets");
        }
    }
}

std::wstring CapturesPdfMessage(const CapturesPdf& pdf) {
    std::wstring message =
        pdf.FileName.empty()
            ? L"Aucun cliché à réunir dans ce dossier."
            : L"PDF enregistré : " + pdf.FileName + L" (" + std::to_wstring(pdf.Pages) +
                  (pdf.Pages == 1 ? L" page)." : L" pages).");
    if (pdf.LeftOut.empty()) return message;
    message += L"\n\nLaissés de côté :";
    for (std::size_t i = 0; i < pdf.LeftOut.size() && i < LeftOutNamed; ++i)
        message += L"\n" + CaptureFileName(pdf.LeftOut[i].Number) + L" : " + pdf.LeftOut[i].Reason;
    if (pdf.LeftOut.size() > LeftOutNamed) {
        const std::size_t others = pdf.LeftOut.size() - LeftOutNamed;
        message += L"\net " + std::to_wstring(others) + (others == 1 ? L" autre" : L" autres");
    }
    return message;
}

pdf::Date LocalDateNow() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    const std::tm utc = *std::gmtime(&now);
    // How far local time is ahead: a day apart at most, across a year's end too.
    int days = local.tm_yday - utc.tm_yday;
    if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
    const int offset = days * 24 * 60 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    return pdf::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     std::min(local.tm_sec, 59), offset};
}

void StartCapturesPdf(const std::wstring& folder, std::function<void()> ended) {
    ui::StartSideJob(std::make_unique<CapturesPdfJob>(folder, LocalDateNow(), std::move(ended)));
}
