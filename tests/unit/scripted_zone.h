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
