// One snapshot end to end (screen copy, PNG, file) against the PNG writer alone and
// zlib alone on the same pixels, with the memory it takes; then a long run of small
// snapshots to see that GDI objects and memory come back to where they started.
// A Windows program: run it on a screen at least as large as the zone.
//
//   snapshot_benchmark WIDTH HEIGHT REPETITIONS   one zone size (a fresh process each,
//                                                  so that the peak memory is its own)
//   snapshot_benchmark --leaks COUNT               COUNT snapshots of a 200 × 100 zone
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "images.h"
#include "zlib_floor.h"
#include "snapshot/png_writer.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

PROCESS_MEMORY_COUNTERS_EX Memory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return counters;
}

// Draws a desktop-like picture straight onto the screen, where the snapshot reads it.
void PaintScreen(int width, int height) {
    const bench::Image image = bench::MakeImage(bench::Content::Desktop, width, height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    SetDIBitsToDevice(screen, 0, 0, width, height, 0, 0, 0, height, image.bgrx.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
}

class CountingSink : public png::ByteSink {
public:
    void Write(const std::uint8_t*, std::size_t size) override { bytes += size; }
    std::size_t bytes = 0;
};

std::wstring BenchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"orbalise-benchmark\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void RemoveCaptures(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"Capture*.png").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do DeleteFileW((folder + found.cFileName).c_str());
    while (FindNextFileW(search, &found));
    FindClose(search);
}

int Zone(TForm1& form, int width, int height, int repetitions) {
    PaintScreen(width, height);
    std::wstring& CaptureFolder = form.Capture.CaptureFolder;
    ui::TRect& CaptureRect = form.Capture.CaptureRect;
    std::int32_t& CaptureCount = form.Capture.CaptureCount;
    CaptureFolder = BenchFolder();
    CaptureRect = {0, 0, width, height};
    RemoveCaptures(CaptureFolder);

    const PROCESS_MEMORY_COUNTERS_EX idle = Memory();
    std::vector<double> whole, copy, writer, floor;
    for (int i = 0; i < repetitions; ++i) {
        CaptureCount = 0;
        const auto start = Clock::now();
        form.Button3Click(form.Button3);
        whole.push_back(Milliseconds(Clock::now() - start));
        RemoveCaptures(CaptureFolder);
    }
    const PROCESS_MEMORY_COUNTERS_EX peak = Memory();

    // The writer and zlib on the very pixels the snapshot read.
    ui::TBitmap bitmap;
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        const auto screen = ui::GetDC();
        ui::BitBlt(bitmap, 0, 0, width, height, *screen, 0, 0, ui::RasterOp::SrcCopy);
        copy.push_back(Milliseconds(Clock::now() - start));
    }
    const ui::BitmapBits layout = bitmap.Bits();
    png::Image bits;
    bits.Width = layout.Width;
    bits.Height = layout.Height;
    bits.BitsPerPixel = layout.BitsPerPixel;
    bits.TopRow = layout.TopRow;
    bits.Stride = layout.Stride;
    std::size_t fileBytes = 0;
    for (int i = 0; i < repetitions; ++i) {
        CountingSink sink;
        const auto start = Clock::now();
        png::WritePng(bits, sink);
        writer.push_back(Milliseconds(Clock::now() - start));
        fileBytes = sink.bytes;
    }
    const std::vector<std::uint8_t> rows = bench::SubFilteredRows(bits.TopRow, bits.Stride, bits.Width, bits.Height);
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        bench::DeflateLikeTheWriter(rows);
        floor.push_back(Milliseconds(Clock::now() - start));
    }

    const double bitmapBytes = static_cast<double>(bits.Stride) * height;
    std::printf("zone %dx%d, %d repetitions, file %.0f KiB\n", width, height, repetitions, fileBytes / 1024.0);
    std::printf("  whole snapshot  %8.2f ms (median)\n", Median(whole));
    std::printf("  screen copy     %8.2f ms\n", Median(copy));
    std::printf("  writer alone    %8.2f ms   snapshot/writer %.3f\n", Median(writer), Median(whole) / Median(writer));
    std::printf("  zlib floor      %8.2f ms   snapshot/floor  %.3f\n", Median(floor), Median(whole) / Median(floor));
    // Private bytes miss the bitmap on some systems (Wine counts it as a mapping), the
    // working set does not: both are shown.
    const double privatePeak = static_cast<double>(peak.PeakPagefileUsage - idle.PagefileUsage);
    const double workingPeak = static_cast<double>(peak.PeakWorkingSetSize - idle.WorkingSetSize);
    std::printf("  peak above idle: private %.1f MiB, working set %.1f MiB = %.3f x the zone's bitmap (%.1f MiB)\n",
                privatePeak / 1048576.0, workingPeak / 1048576.0, workingPeak / bitmapBytes, bitmapBytes / 1048576.0);
    return 0;
}

int Leaks(TForm1& form, int count) {
    std::wstring& CaptureFolder = form.Capture.CaptureFolder;
    ui::TRect& CaptureRect = form.Capture.CaptureRect;
    std::int32_t& CaptureCount = form.Capture.CaptureCount;
    CaptureFolder = BenchFolder();
    CaptureRect = {10, 10, 210, 110};
    RemoveCaptures(CaptureFolder);
    CaptureCount = 0;
    form.Button3Click(form.Button3);  // first use: lazily loaded code and caches
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const SIZE_T memoryBefore = Memory().PagefileUsage;
    for (int i = 0; i < count; ++i) form.Button3Click(form.Button3);
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const SIZE_T memoryAfter = Memory().PagefileUsage;
    RemoveCaptures(CaptureFolder);
    std::printf("%d snapshots: GDI objects %lu -> %lu, private memory %.1f KiB -> %.1f KiB (last number %d)\n", count,
                gdiBefore, gdiAfter, memoryBefore / 1024.0, memoryAfter / 1024.0, CaptureCount);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ui::Application Application;
    TForm1& form = Application.CreateForm<TForm1>();
    if (argc == 3 && std::string(argv[1]) == "--leaks") return Leaks(form, std::atoi(argv[2]));
    if (argc == 4) return Zone(form, std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: snapshot_benchmark WIDTH HEIGHT REPETITIONS | --leaks COUNT\n");
    return 2;
}
