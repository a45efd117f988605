#include "images.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bench {

namespace {

struct Painter {
    Image& image;
    void Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::uint8_t r,
              std::uint8_t g, std::uint8_t b) {
        left = std::clamp<std::int64_t>(left, 0, image.width);
        right = std::clamp<std::int64_t>(right, 0, image.width);
        top = std::clamp<std::int64_t>(top, 0, image.height);
        bottom = std::clamp<std::int64_t>(bottom, 0, image.height);
        for (std::int64_t y = top; y < bottom; ++y)
            for (std::int64_t x = left; x < right; ++x) Set(x, y, r, g, b);
    }
    void Set(std::int64_t x, std::int64_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &image.bgrx[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 0;
    }
};

// A desktop: wallpaper gradient, overlapping windows with title bars, lines of
// "text" made of small glyph-like strokes, buttons and icons.
void PaintDesktop(Image& image) {
    Painter paint{image};
    const std::int64_t w = image.width, h = image.height;
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x)
            paint.Set(x, y, static_cast<std::uint8_t>(20 + 60 * y / h), static_cast<std::uint8_t>(60 + 80 * x / w),
                      static_cast<std::uint8_t>(120 + 100 * (x + y) / (w + h)));
    std::mt19937 random(1234);
    const std::int64_t scale = std::max<std::int64_t>(1, w / 1920);
    for (int window = 0; window < 6; ++window) {
        const std::int64_t left = random() % (w * 2 / 3), top = random() % (h * 2 / 3);
        const std::int64_t right = left + w / 4 + random() % (w / 3), bottom = top + h / 4 + random() % (h / 3);
        paint.Fill(left - 1, top - 1, right + 1, bottom + 1, 90, 90, 90);
        paint.Fill(left, top, right, bottom, 245, 245, 245);
        for (std::int64_t x = left; x < right; ++x)  // title bar gradient
            paint.Fill(x, top, x + 1, top + 24 * scale, 30, static_cast<std::uint8_t>(80 + 100 * (x - left) / (right - left)), 200);
        for (std::int64_t line = top + 40 * scale; line + 12 * scale < bottom; line += 18 * scale) {
            std::int64_t x = left + 10 * scale;
            while (x < right - 40 * scale) {
                const std::int64_t word = 3 + random() % 9;
                for (std::int64_t c = 0; c < word && x < right - 10 * scale; ++c, x += 7 * scale) {
                    const std::uint32_t glyph = random();
                    for (int stroke = 0; stroke < 4; ++stroke) {
                        const std::int64_t sx = x + (glyph >> (stroke * 3)) % 5 * scale;
                        const std::int64_t sy = line + (glyph >> (stroke * 5 + 12)) % 4 * scale;
                        paint.Fill(sx, sy, sx + scale, sy + (4 + (glyph >> stroke) % 6) * scale, 20, 20, 30);
                    }
                }
                x += 6 * scale;
            }
        }
        paint.Fill(right - 90 * scale, bottom - 34 * scale, right - 10 * scale, bottom - 10 * scale, 225, 225, 225);
    }
    for (int icon = 0; icon < 12; ++icon) {
        const std::int64_t top = 20 * scale + icon * 70 * scale;
        for (std::int64_t y = 0; y < 48 * scale && top + y < h; ++y)
            for (std::int64_t x = 0; x < 48 * scale; ++x)
                paint.Set(20 * scale + x, top + y, static_cast<std::uint8_t>(icon * 20 + x),
                          static_cast<std::uint8_t>(200 - y * 2), static_cast<std::uint8_t>(x * y));
    }
}

// A photograph: smooth shapes of light and colour with sensor noise.
void PaintPhoto(Image& image) {
    Painter paint{image};
    std::mt19937 random(99);
    std::normal_distribution<double> noise(0.0, 4.0);
    const double w = image.width, h = image.height;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const double u = x / w, v = y / h;
            const double sky = 0.5 + 0.5 * std::sin(3.1 * u + 1.7 * v) * std::cos(2.3 * v - 0.7 * u);
            const double hill = 0.5 + 0.5 * std::sin(9.0 * u * u + 4.0 * v);
            const auto channel = [&](double value) {
                return static_cast<std::uint8_t>(std::clamp(value + noise(random), 0.0, 255.0));
            };
            paint.Set(x, y, channel(60 + 150 * sky * (1 - v)), channel(80 + 120 * hill * v + 40 * sky),
                      channel(50 + 180 * (1 - hill) * (1 - v)));
        }
}

}  // namespace

Image MakeImage(Content content, std::uint32_t width, std::uint32_t height) {
    Image image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0)};
    switch (content) {
        case Content::Desktop: PaintDesktop(image); break;
        case Content::Photo: PaintPhoto(image); break;
        case Content::Flat: Painter{image}.Fill(0, 0, width, height, 236, 233, 216); break;
    }
    return image;
}

std::string Name(Content content) {
    switch (content) {
        case Content::Desktop: return "desktop";
        case Content::Photo: return "photo";
        case Content::Flat: return "flat";
    }
    return "?";
}

png::Image PngImage(const Image& image) {
    png::Image bits;
    bits.Width = image.width;
    bits.Height = image.height;
    bits.BitsPerPixel = 32;
    bits.TopRow = image.bgrx.data();
    bits.Stride = static_cast<std::ptrdiff_t>(image.width) * 4;
    return bits;
}

}  // namespace bench
