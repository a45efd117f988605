// The PDF of a folder's snapshots ("Créer le PDF": the PNG files' image data copied
// into the PDF as it is, staged, flushed and renamed) against the platform's own copy
// of the same files (cp natively, CopyFileW on Windows), both as it leaves them and
// then put on the disk as the PDF is (sync of the copies and their folder natively,
// FlushFileBuffers of each copy on Windows): 200 desktop-like snapshots of
// 1920 x 1080, each a little different, written by the program's PNG writer into
// FOLDER, taking turns (at least ROUNDS, and more until SECONDS have passed); PASSES
// times. Figures: the wall clock of each, and natively the CPU time too (the PDF's
// thread against the processes of cp and sync).
//
//   pdf_benchmark FOLDER [ROUNDS [SECONDS [PASSES]]]   defaults: 15 rounds, 10 s, 3 passes
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clocks.h"
#include "images.h"
#include "pdf/pdf_naming.h"
#include "interleave.h"
#include "report.h"
#include "schedule.h"
#include "snapshot/captures_pdf.h"
#include "snapshot/png_writer.h"
#include "statistics.h"
#include "ui/utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;

constexpr int Snapshots = 200;

class FileSink : public png::ByteSink {
public:
    explicit FileSink(const fs::path& path) : file_(std::fopen(path.string().c_str(), "wb")) {}
    ~FileSink() override { std::fclose(file_); }
    void Write(const std::uint8_t* data, std::size_t size) override { std::fwrite(data, 1, size, file_); }

private:
    std::FILE* file_;
};

// Slides of a lecture: the same desktop, a band of it different in each.
std::uint64_t WriteSnapshots(const fs::path& folder) {
    bench::Image image = bench::MakeImage(bench::Content::Desktop, 1920, 1080);
    std::uint64_t bytes = 0;
    for (int number = 1; number <= Snapshots; ++number) {
        const int top = number * 5 % 1000;
        for (int y = top; y < top + 40; ++y)
            for (int x = 300; x < 1600; ++x) image.bgrx[(static_cast<std::size_t>(y) * 1920 + x) * 4] ^= static_cast<std::uint8_t>(x * number);
        const fs::path path = folder / ("Capture" + std::to_string(number) + ".png");
        {
            FileSink sink(path);
            png::WritePng(bench::PngImage(image), sink);
        }
        bytes += fs::file_size(path);
    }
    return bytes;
}

std::vector<fs::path> SnapshotFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (int number = 1; number <= Snapshots; ++number) files.push_back(folder / ("Capture" + std::to_string(number) + ".png"));
    return files;
}

#ifdef _WIN32

// CopyFileW, a file at a time, as Explorer and `copy` copy files. No CPU figure:
// under Wine thread times advance in ticks of 10 ms.
std::optional<double> PlatformCopy(const std::vector<fs::path>& files, const fs::path& to) {
    for (const fs::path& file : files)
        if (!CopyFileW(file.wstring().c_str(), (to / file.filename()).wstring().c_str(), TRUE)) {
            std::fprintf(stderr, "CopyFileW failed: %lu\n", GetLastError());
            std::exit(1);
        }
    return std::nullopt;
}

// Each copy put on the disk, as the PDF is before it has its name.
std::optional<double> PutOnDisk(const std::vector<fs::path>& files, const fs::path& in) {
    for (const fs::path& file : files) {
        const HANDLE copy = CreateFileW((in / file.filename()).wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool flushed = copy != INVALID_HANDLE_VALUE && FlushFileBuffers(copy);
        if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
        if (!flushed) {
            std::fprintf(stderr, "FlushFileBuffers failed: %lu\n", GetLastError());
            std::exit(1);
        }
    }
    return std::nullopt;
}

#else

// Runs a command to its end; its CPU time, what its process computed.
double RunCommand(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    const auto ms = [](const timeval& time) { return static_cast<double>(time.tv_sec) * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One cp for all the files, as a person copies a folder's snapshots.
std::optional<double> PlatformCopy(const std::vector<fs::path>& files, const fs::path& to) {
    std::vector<std::string> arguments{"cp"};
    for (const fs::path& file : files) arguments.push_back(file.string());
    arguments.push_back(to.string() + "/");
    return RunCommand(std::move(arguments));
}

// Each copy put on the disk with sync, then the folder that names them, as the PDF is
// before and after it has its name.
std::optional<double> PutOnDisk(const std::vector<fs::path>& files, const fs::path& in) {
    std::vector<std::string> arguments{"sync"};
    for (const fs::path& file : files) arguments.push_back((in / file.filename()).string());
    arguments.push_back(in.string());
    return RunCommand(std::move(arguments));
}

#endif

// The path as the program holds a folder's.
std::wstring ProgramPath(const fs::path& path) {
#ifdef _WIN32
    return path.wstring();
#else
    return ui::WideFromPosixPath(path.string());
#endif
}

void RemoveAllIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<bench::Schedule> schedule = bench::ReadSchedule(argc, argv, 2);
    if (argc < 2 || argc > 5 || !schedule) {
        std::fprintf(stderr, "usage: pdf_benchmark FOLDER [ROUNDS [SECONDS [PASSES]]]\n");
        return 2;
    }
    const fs::path snapshots = fs::path(argv[1]) / "snapshots", copies = fs::path(argv[1]) / "copies";
    fs::create_directories(snapshots);
    fs::create_directories(copies);
    RemoveAllIn(snapshots);
    RemoveAllIn(copies);
    const std::uint64_t bytes = WriteSnapshots(snapshots);
    const std::vector<fs::path> files = SnapshotFiles(snapshots);
    std::vector<std::int32_t> numbers;
    for (int number = 1; number <= Snapshots; ++number) numbers.push_back(number);
    const std::wstring folder = ProgramPath(snapshots);
    const pdf::Date created = LocalDateNow();
    std::printf("%d snapshots of 1920 x 1080, %.1f MB of PNG files, in %s\n", Snapshots, static_cast<double>(bytes) / 1e6,
                snapshots.string().c_str());

    bench::Stability stability;
    for (int pass = 1; pass <= schedule->passes; ++pass) {
        // What the copies' processes computed, round by round, warm-up included.
        std::vector<double> copyCpuMs, flushedCopyCpuMs;
        std::uint64_t pdfBytes = 0;
        const std::vector<bench::Contender> contenders{
            {[&] {
                 const CapturesPdf made = WriteCapturesPdf(folder, numbers, created);
                 if (made.Pages != Snapshots || !made.LeftOut.empty()) {
                     std::fprintf(stderr, "the PDF does not hold every snapshot\n");
                     std::exit(1);
                 }
             },
             [&] {
                 const fs::path pdf = snapshots / pdf::CapturesPdfName(1, Snapshots, 1);
                 pdfBytes = fs::file_size(pdf);
                 fs::remove(pdf);
             }},
            {[&] {
                 if (const std::optional<double> cpu = PlatformCopy(files, copies)) copyCpuMs.push_back(*cpu);
             },
             [&] { RemoveAllIn(copies); }},
            {[&] {
                 const std::optional<double> copied = PlatformCopy(files, copies);
                 const std::optional<double> flushed = PutOnDisk(files, copies);
                 if (copied && flushed) flushedCopyCpuMs.push_back(*copied + *flushed);
             },
             [&] { RemoveAllIn(copies); }},
        };
        const std::vector<bench::Samples> samples = bench::Interleave(contenders, schedule->plan);
        const bench::Samples& pdf = samples[0];
        std::printf("\nPass %d of %d, %zu rounds; the PDF is %.1f MB\n", pass, schedule->passes, pdf.wallMs.size(),
                    static_cast<double>(pdfBytes) / 1e6);
        std::printf("  wall clock, ms:  PDF %s\n", bench::SpreadText(bench::Summarize(pdf.wallMs), 1).c_str());
        if (!copyCpuMs.empty())
            std::printf("  CPU, ms:         PDF %s\n", bench::SpreadText(bench::Summarize(pdf.cpuMs), 1).c_str());
        const auto compare = [&](const char* name, const bench::Samples& copy, const std::vector<double>& cpuMs) {
            std::printf("  against the %s\n", name);
            std::printf("    wall clock, ms: %s\n", bench::SpreadText(bench::Summarize(copy.wallMs), 1).c_str());
            const bench::Spread wall = bench::Summarize(bench::Ratios(pdf.wallMs, copy.wallMs));
            std::printf("    PDF / copy, wall clock:             %s\n", bench::SpreadText(wall, 3).c_str());
            stability.Add(std::string("PDF / ") + name + ", wall clock", wall.median);
            if (cpuMs.empty()) return;
            const std::vector<double> copyCpu = bench::TimedRounds(cpuMs);
            std::printf("    CPU, ms:        %s\n", bench::SpreadText(bench::Summarize(copyCpu), 1).c_str());
            const bench::Spread cpu = bench::Summarize(bench::Ratios(pdf.cpuMs, copyCpu));
            std::printf("    PDF / copy, CPU (thread / processes): %s\n", bench::SpreadText(cpu, 3).c_str());
            stability.Add(std::string("PDF / ") + name + ", CPU", cpu.median);
        };
        compare("copy", samples[1], copyCpuMs);
        compare("copy put on the disk", samples[2], flushedCopyCpuMs);
        std::fflush(stdout);
    }
    stability.Print("Stability: each pass's median");
    RemoveAllIn(snapshots);
}
