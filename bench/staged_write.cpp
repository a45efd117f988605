// A snapshot file written through the platform's own file hooks, the very steps that
// ui::StagedFile takes, with the flushes left out on request.
#include "staged_write.h"

#include <stdexcept>

#include "clocks.h"
#include "ui/platform.h"
#include "ui/utf8.h"

namespace bench {

namespace {

using ui::platform::FileOutcome;

const char* const FinalName = "snapshot.png";
const char* const TemporaryName = "snapshot.tmp";

std::wstring Wide(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return ui::WideFromUtf8(std::string(text.begin(), text.end()));
}

void Check(const FileOutcome& outcome, const char* step) {
    if (outcome.Result != FileOutcome::Done)
        throw std::runtime_error(std::string(step) + ": " + ui::Utf8FromWide(outcome.Reason));
}

// Each Write of the PNG writer goes to the file at once, as the program's does.
class FileSink : public png::ByteSink {
public:
    explicit FileSink(ui::platform::OpenFile& file) : file_(file) {}
    void Write(const std::uint8_t* data, std::size_t size) override { Check(ui::platform::WriteToFile(file_, data, size), "write"); }

private:
    ui::platform::OpenFile& file_;
};

}  // namespace

FinishTimes WriteStagedPng(const png::Image& image, const std::filesystem::path& folder, Flush flush) {
    const std::wstring temporary = Wide(folder / TemporaryName), final = Wide(folder / FinalName);
    ui::platform::Owned<ui::platform::OpenFile> file;
    Check(ui::platform::CreateNewFile(temporary, file), "create");
    FileSink sink(*file);
    png::WritePng(image, sink);
    FinishTimes times;
    const double finishStart = WallMs();
    if (flush != Flush::Nothing) {
        Check(ui::platform::FlushToDisk(*file), "flush");
        times.flushMs = WallMs() - finishStart;
    }
    Check(ui::platform::CloseFile(file), "close");
    Check(ui::platform::RenameWithoutReplacing(temporary, final), "rename");
    if (flush == Flush::FileAndName) {
        const double nameFlushStart = WallMs();
        Check(ui::platform::FlushNameToDisk(final), "name flush");
        times.nameFlushMs = WallMs() - nameFlushStart;
    }
    times.finishMs = WallMs() - finishStart;
    return times;
}

void RemoveStagedPng(const std::filesystem::path& folder) { std::filesystem::remove(folder / FinalName); }

}  // namespace bench
