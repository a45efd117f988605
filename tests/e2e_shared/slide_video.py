"""Slides of a recorded lecture as a video player shows them: text slides drawn by
ffmpeg (a title bar, bullets in DejaVu Sans), encoded with libx264 in yuv420p at a
chosen CRF with a keyframe every 2 s, as the end-to-end scenarios play them with mpv and
as the unit tests' fixtures of an encoding's noise are cut from them
(tests/unit/fixtures/make_encoding_fixtures.py)."""
import subprocess

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FPS = 25
KEYFRAME_EVERY = 2 * FPS

# Each slide's title and bullets; "A+word" is A with one more bullet, "A+line" A with
# one word of a line changed.
SLIDES = {
    "A": ("Introduction", ["- Pourquoi garder chaque diapositive", "- Ce que le programme enregistre",
                           "- Un fichier par image", "- Jamais deux fois la meme"]),
    "B": ("Methode", ["1. Regarder la zone", "2. Attendre quelle soit stable", "3. Comparer aux images deja prises",
                      "4. Enregistrer la nouvelle", "5. Recommencer"]),
    "C": ("Resultats", ["Cent diapositives, cent fichiers", "Aucun doublon, aucun fondu"]),
    "A+word": ("Introduction", ["- Pourquoi garder chaque diapositive", "- Ce que le programme enregistre",
                                "- Un fichier par image", "- Jamais deux fois la meme", "- Conclusion"]),
    "A+line": ("Introduction", ["- Pourquoi garder chaque diapositive", "- Ce que le logiciel enregistre",
                                "- Un fichier par image", "- Jamais deux fois la meme"]),
}


def slide_filter(name, width, height):
    """ffmpeg's filters that draw slide `name` on a white picture of that size, its
    parts placed in proportion to a slide of 640 × 360."""
    title, lines = SLIDES[name]
    scale = width / 640
    parts = [f"drawbox=x=0:y=0:w={width}:h={round(64 * scale)}:color=0x204080:t=fill",
             f"drawtext=fontfile={FONT}:text='{title}':x={round(32 * scale)}:y={round(16 * scale)}:"
             f"fontsize={round(30 * scale)}:fontcolor=white"]
    for number, line in enumerate(lines):
        parts.append(f"drawtext=fontfile={FONT}:text='{line}':x={round(48 * scale)}:"
                     f"y={round((96 + 28 * number) * scale)}:fontsize={round(16 * scale)}:fontcolor=0x282830")
    return ",".join(parts)


def encode(path, shows, width=640, height=360, crf=30):
    """Writes to `path` an H.264 video of `shows`, (slide, seconds) pairs in order, at
    FPS frames a second."""
    inputs, filters = [], []
    for index, (name, seconds) in enumerate(shows):
        inputs += ["-f", "lavfi", "-t", str(seconds), "-i", f"color=white:s={width}x{height}:r={FPS}"]
        filters.append(f"[{index}]{slide_filter(name, width, height)}[s{index}]")
    joined = "".join(f"[s{index}]" for index in range(len(shows)))
    filters.append(f"{joined}concat=n={len(shows)}:v=1,format=yuv420p[v]")
    subprocess.run(["ffmpeg", "-v", "error", "-y", *inputs, "-filter_complex", ";".join(filters), "-map", "[v]",
                    "-c:v", "libx264", "-crf", str(crf), "-g", str(KEYFRAME_EVERY), "-pix_fmt", "yuv420p",
                    str(path)], check=True)
