#include "scripted_zone.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "watch/new_picture_detector.h"

namespace watchtest {

namespace {

constexpr int ZoneWidth = 640, ZoneHeight = 360;

struct SlideText {
    std::u32string title;
    std::vector<std::u32string> lines;
};

const std::map<std::string, SlideText>& SlideTexts() {
    static const std::map<std::string, SlideText> texts{
        {"A",
         {U"Introduction",
          {U"- Pourquoi garder chaque diapositive", U"- Ce que le programme enregistre", U"- Un fichier par image",
           U"- Jamais deux fois la meme"}}},
        {"B",
         {U"Methode",
          {U"1. Regarder la zone", U"2. Attendre qu'elle soit stable", U"3. Comparer aux images deja prises",
           U"4. Enregistrer la nouvelle", U"5. Recommencer"}}},
        {"C", {U"Resultats", {U"Cent diapositives, cent fichiers", U"Aucun doublon, aucun fondu"}}},
        {"A+line",
         {U"Introduction",
          {U"- Pourquoi garder chaque diapositive", U"- Ce que le programme enregistre", U"- Un fichier par image",
           U"- Jamais deux fois la meme", U"Conclusion"}}},
    };
    return texts;
}

// Where the moving parts sit: at odd places, so that each straddles cells.
constexpr int CaretLeft = 301, CaretTop = 247;
constexpr int ClockLeft = 560, ClockTop = 336;
constexpr int SpinnerLeft = 597, SpinnerTop = 83;

// A scene with something more painted on each of its frames.
Scene Painted(Scene scene, std::function<void(Canvas&, const Moment&)> paint) {
    return [scene = std::move(scene), paint = std::move(paint)](const Moment& moment) {
        Frame frame = scene(moment);
        paint(frame.canvas, moment);
        return frame;
    };
}

// The text of a time in the scene's list of (from, what) pairs.
template <class T>
const T& At(const std::vector<std::pair<int, T>>& timeline, int ms) {
    const T* current = &timeline.front().second;
    for (const auto& [from, what] : timeline)
        if (ms >= from) current = &what;
    return *current;
}

std::u32string Widened(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

Canvas Slide(const std::string& name) {
    const auto found = SlideTexts().find(name);
    if (found == SlideTexts().end()) throw std::invalid_argument("no slide " + name);
    Canvas slide(ZoneWidth, ZoneHeight, White);
    slide.Fill(0, 0, ZoneWidth, 64, TitleBar);
    slide.Text(32, 12, found->second.title, White, 3);
    int top = 96;
    for (const std::u32string& line : found->second.lines) {
        slide.Text(48, top, line, Ink);
        top += 20;
    }
    return slide;
}

Scene Slides(std::vector<std::pair<int, std::string>> shows) {
    std::map<std::string, Canvas> slides;
    for (const auto& [from, name] : shows) slides.emplace(name, Slide(name));
    return [shows = std::move(shows), slides = std::move(slides)](const Moment& moment) {
        const std::string& name = At(shows, moment.ms);
        return Frame{name, slides.at(name)};
    };
}

Scene Fade(const std::string& from, const std::string& to, int startMs, int durationMs) {
    return [from, to, startMs, durationMs, a = Slide(from), b = Slide(to)](const Moment& moment) {
        if (moment.ms <= startMs) return Frame{from, a};
        if (moment.ms >= startMs + durationMs) return Frame{to, b};
        const double fraction = static_cast<double>(moment.ms - startMs) / durationMs;
        return Frame{from + ">" + to + " " + std::to_string(std::lround(fraction * 100)) + "%",
                     a.BlendedTowards(b, fraction)};
    };
}

Scene Rolling() {
    return [](const Moment& moment) {
        Canvas canvas(ZoneWidth, ZoneHeight, Black);
        const int scrolled = moment.ms / 10;  // 100 pixels a second
        for (int line = scrolled / 24; line * 24 - scrolled < ZoneHeight; ++line)
            canvas.Text(200, line * 24 - scrolled, U"Role " + Widened(std::to_string(line)) + U" ...... Acteur",
                        White);
        return Frame{"rolling", canvas};
    };
}

Scene WithCaret(Scene scene) {
    return Painted(std::move(scene), [](Canvas& canvas, const Moment& moment) {
        if (moment.ms % 1060 < 530) canvas.Fill(CaretLeft, CaretTop, 2, 16, Black);
    });
}

Scene WithClock(Scene scene, std::vector<std::pair<int, std::u32string>> times) {
    return Painted(std::move(scene), [times = std::move(times)](Canvas& canvas, const Moment& moment) {
        canvas.Text(ClockLeft, ClockTop, At(times, moment.ms), Ink);
    });
}

Scene WithSpinner(Scene scene) {
    return Painted(std::move(scene), [](Canvas& canvas, const Moment& moment) {
        const int bright = moment.ms / 100 % 8;
        for (int spoke = 0; spoke < 8; ++spoke) {
            const double angle = spoke * std::acos(-1.0) / 4;
            const int x = SpinnerLeft + 7 + static_cast<int>(std::lround(5.5 * std::cos(angle))) - 1;
            const int y = SpinnerTop + 7 + static_cast<int>(std::lround(5.5 * std::sin(angle))) - 1;
            const auto level = static_cast<std::uint8_t>(40 + 25 * ((spoke - bright + 8) % 8));
            canvas.Fill(x, y, 3, 3, {level, level, level});
        }
    });
}

Scene WithNoise(Scene scene) {
    return Painted(std::move(scene), [](Canvas& canvas, const Moment& moment) {
        canvas.AddNoise(static_cast<std::uint32_t>(moment.ms) * 2654435761u + 1, 3);
    });
}

namespace {

// The frame of a video that plays at `ms`: frames last 40, 60, 80, 50 and 70 ms in
// turn, as a player's do when they are dropped or repeated.
int VideoFrameAt(int ms) {
    constexpr int Lengths[] = {40, 60, 80, 50, 70}, Cycle = 300;
    int frame = ms / Cycle * 5, within = ms % Cycle;
    for (int length : Lengths) {
        if (within < length) break;
        within -= length;
        ++frame;
    }
    return frame;
}

void PaintFootage(Canvas& canvas, Area area, Footage footage, int frame) {
    if (footage == Footage::Noise) {
        Canvas noise(area.width, area.height, {128, 128, 128});
        noise.AddNoise(static_cast<std::uint32_t>(frame) * 2246822519u + 7, 127);
        canvas.Paste(noise, area.left, area.top);
        return;
    }
    const int pan = frame * 3;
    for (int x = 0; x < area.width; x += 8) {
        const auto level = static_cast<std::uint8_t>(60 + (((x + pan) / 24) % 4) * 20);
        canvas.Fill(area.left + x, area.top, 8, area.height, {level, static_cast<std::uint8_t>(level / 2), 40});
    }
    const double angle = frame * 0.35;
    const int cx = area.left + area.width / 2 + static_cast<int>(std::lround(area.width / 4.0 * std::cos(angle)));
    const int cy = area.top + area.height / 2 + static_cast<int>(std::lround(area.height / 5.0 * std::sin(angle)));
    for (int dy = -28; dy <= 28; ++dy) {
        const int half = static_cast<int>(std::lround(std::sqrt(28.0 * 28.0 - dy * dy)));
        const int left = std::max(area.left, cx - half), right = std::min(area.left + area.width, cx + half);
        const int y = cy + dy;
        if (y >= area.top && y < area.top + area.height && right > left)
            canvas.Fill(left, y, right - left, 1, {230, 190, 160});
    }
}

}  // namespace

Scene WithVideo(Scene scene, Area area, Footage footage, int fromMs, int toMs) {
    return Painted(std::move(scene), [=](Canvas& canvas, const Moment& moment) {
        if (moment.ms < fromMs || moment.ms >= toMs) return;
        if (footage == Footage::Paused)
            PaintFootage(canvas, area, Footage::Moving, 0);
        else
            PaintFootage(canvas, area, footage, VideoFrameAt(moment.ms));
    });
}

Scene WithCaptions(Scene scene, std::vector<std::pair<int, std::u32string>> captions) {
    return Painted(std::move(scene), [captions = std::move(captions)](Canvas& canvas, const Moment& moment) {
        const Area band = CaptionBand;
        canvas.Fill(band.left, band.top, band.width, band.height, Black);
        const std::u32string& text = At(captions, moment.ms);
        // Centred, in the font twice its size: 14 pixels a character.
        const int width = static_cast<int>(text.size()) * 14;
        canvas.Text(band.left + (band.width - width) / 2, band.top + 15, text, White, 2);
    });
}

Scene Blank(const std::string& shows, Color color) {
    return [shows, canvas = Canvas(ZoneWidth, ZoneHeight, color)](const Moment&) { return Frame{shows, canvas}; };
}

Scene OneAfterAnother(std::vector<std::pair<int, Scene>> scenes) {
    return [scenes = std::move(scenes)](const Moment& moment) { return At(scenes, moment.ms)(moment); };
}

Scene WithOwnWindow(Scene scene, int scale, int firstNumber) {
    return Painted(std::move(scene), [scale, firstNumber](Canvas& canvas, const Moment& moment) {
        const int s = scale, top = ZoneHeight - 130 * s;
        canvas.Fill(0, top, 230 * s, 130 * s, {160, 160, 160});
        canvas.Fill(0, top + s, 229 * s, 129 * s, {240, 240, 240});
        canvas.Text(8 * s, top + 8 * s, U"Dossier : D:/Cours", Black, s);
        canvas.Fill(8 * s, top + 30 * s, 100 * s, 24 * s, {225, 225, 225});
        canvas.Text(14 * s, top + 36 * s, U"Choisir", Black, s);
        const int number = firstNumber - 1 + moment.snapshots;
        canvas.Text(8 * s, top + 100 * s, U"Cliché n°" + (number ? Widened(std::to_string(number)) : U""), Black, s);
    });
}

std::ostream& operator<<(std::ostream& out, const Saved& saved) {
    return out << "{" << saved.ms << " ms, " << saved.shows << "}";
}

std::vector<Saved> Watch(const Scene& scene, int periodMs, int endMs, std::vector<Canvas>* frames) {
    watch::NewPictureDetector detector;
    std::vector<Saved> saved;
    for (int ms = 0; ms < endMs; ms += periodMs) {
        const Frame frame = scene({ms, static_cast<int>(saved.size())});
        if (detector.Observe(std::chrono::milliseconds(ms), frame.canvas.Picture()) != watch::Action::SaveFrame)
            continue;
        saved.push_back({ms, frame.shows});
        if (frames) frames->push_back(frame.canvas);
    }
    return saved;
}

}  // namespace watchtest
