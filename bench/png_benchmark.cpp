// How fast the PNG writer is against the floor (zlib alone on the already filtered
// rows) and against libpng set up to write the same file, and how much memory it
// takes while writing.
//
//   build/tests/../bench/png_benchmark   (see the README for the one command)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "images.h"
#include "memory_meter.h"
#include "zlib_floor.h"
#include "snapshot/png_writer.h"

namespace {

using bench::Content;

struct Size {
    std::uint32_t width, height;
};

const bench::Image& ImageFor(Content content, Size size) {
    static std::map<std::tuple<int, std::uint32_t, std::uint32_t>, std::unique_ptr<bench::Image>> cache;
    auto& slot = cache[{static_cast<int>(content), size.width, size.height}];
    if (!slot) slot = std::make_unique<bench::Image>(bench::MakeImage(content, size.width, size.height));
    return *slot;
}

png::Image BitsOf(const bench::Image& image) {
    png::Image bits;
    bits.Width = image.width;
    bits.Height = image.height;
    bits.BitsPerPixel = 32;
    bits.TopRow = image.bgrx.data();
    bits.Stride = static_cast<std::ptrdiff_t>(image.width) * 4;
    return bits;
}

class BufferSink : public png::ByteSink {
public:
    explicit BufferSink(std::size_t capacity) { bytes.reserve(capacity); }
    void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    std::vector<std::uint8_t> bytes;
};

class FileSink : public png::ByteSink {
public:
    explicit FileSink(const char* path) : fd_(open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        if (fd_ < 0) throw std::runtime_error("cannot create the benchmark file");
    }
    ~FileSink() override { close(fd_); }
    void Write(const std::uint8_t* data, std::size_t size) override {
        while (size > 0) {
            const ssize_t written = write(fd_, data, size);
            if (written <= 0) throw std::runtime_error("write failed");
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

private:
    int fd_;
};

void SetLabels(benchmark::State& state, const bench::Image& image, std::size_t extraPeak) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * image.width * image.height * 4);
    state.counters["peak_extra_KiB"] = static_cast<double>(extraPeak) / 1024.0;
    // Two rows, zlib's state for these settings, and the 64 KiB output buffer.
    const std::size_t budget = 2 * (1 + std::size_t{image.width} * 3) + (std::size_t{1} << 17) + (std::size_t{1} << 17) +
                               6 * 1024 + 65535;
    state.counters["budget_KiB"] = static_cast<double>(budget) / 1024.0;
}

void Floor(benchmark::State& state, Content content, Size size) {
    const bench::Image& image = ImageFor(content, size);
    const std::vector<std::uint8_t> rows =
        bench::SubFilteredRows(image.bgrx.data(), std::ptrdiff_t{image.width} * 4, image.width, image.height);
    std::size_t compressed = 0;
    for (auto _ : state) compressed = bench::DeflateLikeTheWriter(rows);
    state.counters["compressed_KiB"] = static_cast<double>(compressed) / 1024.0;
    SetLabels(state, image, 0);
}

void WriterToMemory(benchmark::State& state, Content content, Size size) {
    const bench::Image& image = ImageFor(content, size);
    const png::Image bits = BitsOf(image);
    std::size_t peak = 0;
    for (auto _ : state) {
        BufferSink sink(image.bgrx.size());
        meter::ResetPeak();
        png::WritePng(bits, sink);
        peak = meter::PeakAboveStart();
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    SetLabels(state, image, peak);
}

void WriterToDisk(benchmark::State& state, Content content, Size size) {
    const bench::Image& image = ImageFor(content, size);
    const png::Image bits = BitsOf(image);
    char path[] = "/tmp/orbalise-bench-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    std::size_t peak = 0;
    for (auto _ : state) {
        FileSink sink(path);
        meter::ResetPeak();
        png::WritePng(bits, sink);
        peak = meter::PeakAboveStart();
    }
    unlink(path);
    SetLabels(state, image, peak);
}

void LibpngSameSettings(benchmark::State& state, Content content, Size size) {
    const bench::Image& image = ImageFor(content, size);
    std::size_t peak = 0;
    for (auto _ : state) {
        BufferSink sink(image.bgrx.size());
        meter::ResetPeak();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(
            png, &sink,
            [](png_structp p, png_bytep data, png_size_t length) {
                static_cast<BufferSink*>(png_get_io_ptr(p))->Write(data, length);
            },
            nullptr);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 7);
        png_set_compression_mem_level(png, 8);
        png_set_compression_window_bits(png, 15);
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        png_set_compression_buffer_size(png, 65535);
        png_write_info(png, info);
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (std::uint32_t y = 0; y < image.height; ++y)
            png_write_row(png, const_cast<png_bytep>(&image.bgrx[std::size_t{y} * image.width * 4]));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        peak = meter::PeakAboveStart();
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    SetLabels(state, image, peak);
}

// Prints, after the usual table, each variant's median time against the floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %10s %10s %10s %10s %10s\n", "image", "floor ms", "ours mem", "ours disk", "libpng",
                    "ours/floor");
        for (const auto& [name, floor] : medians_) {
            if (name.rfind("floor/", 0) != 0) continue;
            const std::string image = name.substr(6);
            const double mem = medians_["writer_memory/" + image], disk = medians_["writer_disk/" + image],
                         lib = medians_["libpng/" + image];
            std::printf("%-28s %10.2f %10.2f %10.2f %10.2f %10.3f\n", image.c_str(), floor, mem, disk, lib, mem / floor);
        }
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    const Size sizes[] = {{1920, 1080}, {3840, 2160}};
    for (Size size : sizes)
        for (Content content : {Content::Desktop, Content::Photo, Content::Flat}) {
            const std::string image = bench::Name(content) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
            for (auto [variant, fn] : {std::pair{"floor/", &Floor}, std::pair{"writer_memory/", &WriterToMemory},
                                       std::pair{"writer_disk/", &WriterToDisk}, std::pair{"libpng/", &LibpngSameSettings}})
                benchmark::RegisterBenchmark((variant + image).c_str(), fn, content, size)
                    ->Unit(benchmark::kMillisecond)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true)
                    ->MinTime(0.2);
        }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
