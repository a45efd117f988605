#pragma once
// The zone as a script: what it shows at each moment (slides, cuts, fades, a caret, a
// clock, a spinner, noise, Orbalise's own window), watched on virtual time as the
// program's watcher does, with what the detector decided to save.

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "test_canvas.h"

namespace watchtest {

// What the zone shows at one moment, and its name for the tests: a slide's ("A"), or
// a fade's ("A>B 30%").
struct Frame {
    std::string shows;
    Canvas canvas;
};

// The moment a frame is painted for, and how many snapshots have been taken by then,
// which Orbalise's own window shows.
struct Moment {
    int ms;
    int snapshots;
};

using Scene = std::function<Frame(const Moment&)>;

// Slides of 640 × 360 pixels: "A", "B" and "C", and "A+line", which is "A" with one
// more line of ten characters.
Canvas Slide(const std::string& name);

// Each slide from its time on (in ms), the first from 0.
Scene Slides(std::vector<std::pair<int, std::string>> shows);
// Slide `from`, then a linear fade to slide `to` from `startMs` for `durationMs`.
Scene Fade(const std::string& from, const std::string& to, int startMs, int durationMs);
// A credits roll: text scrolling up without end, like a video.
Scene Rolling();

// On top of a scene: a text caret of 2 × 16 pixels after the last line, 530 ms on and
// 530 ms off.
Scene WithCaret(Scene scene);
// A clock in the 12-pixel font, each time from its moment on, the first from 0.
Scene WithClock(Scene scene, std::vector<std::pair<int, std::u32string>> times);
// A busy spinner of 16 × 16 pixels whose bright spoke moves every 100 ms.
Scene WithSpinner(Scene scene);
// New noise of ±3 levels on every channel of every pixel of every frame.
Scene WithNoise(Scene scene);
// What a video shows: new noise at each frame, a moving picture (a bright disc going
// round over bands that pan across, as a speaker over a background), or that picture
// paused on its first frame.
enum class Footage { Noise, Moving, Paused };
// A rectangle of the zone, in pixels.
struct Area {
    int left, top, width, height;
};
// A video of `footage` over `area` from `fromMs` until before `toMs`, a new frame every
// 40 to 80 ms.
Scene WithVideo(Scene scene, Area area, Footage footage, int fromMs = 0, int toMs = 1 << 30);
// The speaker's video of a lecture: 192 × 144 pixels in the bottom right corner, or
// just above a caption band.
constexpr Area Inset{448, 216, 192, 144};
constexpr Area InsetAboveCaptions{448, 168, 192, 144};
// A caption band, the zone's full width and 48 pixels high at its bottom, black, with
// each text in white from its moment on, the first from 0.
Scene WithCaptions(Scene scene, std::vector<std::pair<int, std::u32string>> captions);
constexpr Area CaptionBand{0, 312, 640, 48};
// A screen of one colour, with `shows` as its name.
Scene Blank(const std::string& shows, Color color);
// Each scene from its time on, the first from 0.
Scene OneAfterAnother(std::vector<std::pair<int, Scene>> scenes);

// Orbalise's main window in the bottom left corner, drawn `scale` times its size at
// 96 DPI, its label showing "Cliché n°" and the number of the last snapshot, counted
// from `firstNumber`.
Scene WithOwnWindow(Scene scene, int scale, int firstNumber);

struct Saved {
    int ms;
    std::string shows;
    friend bool operator==(const Saved&, const Saved&) = default;
};
std::ostream& operator<<(std::ostream& out, const Saved& saved);

// The watcher: a copy of the zone every `periodMs` from 0 until before `endMs`, each
// given to a fresh detector; the frames it said to save, in order, and their pixels
// in `frames` when given.
std::vector<Saved> Watch(const Scene& scene, int periodMs, int endMs, std::vector<Canvas>* frames = nullptr);

}  // namespace watchtest
