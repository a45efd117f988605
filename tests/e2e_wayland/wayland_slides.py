"""The slides of the automatic snapshots' scenarios (e2e_shared/slide_show.py) on a sway
desktop: shown by a Wayland client of their own (slide_window.py), a floating window
that sway puts over the zone, of an output at scale 1 whose pixels are the layout's
from its place on."""
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e_shared"))

from servers import read_line, stop  # noqa: E402
from slide_show import CARET, Slides  # noqa: E402
from waiting import wait_for  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, with GTK's bindings
TITLE = "orbalise-slides"


class WaylandSlideShow(Slides):
    def __init__(self, desktop, zone, origin=(0, 0)):
        """Over `zone` of the output at `origin` of the layout."""
        super().__init__(zone)
        self._desktop = desktop
        noise = desktop.scratch / "slides.rgb"
        noise.write_bytes(self.noise)
        self._window = subprocess.Popen(
            [SYSTEM_PYTHON, "-B", str(HERE / "slide_window.py"), str(noise), str(self.width), str(self.height),
             ",".join(map(str, CARET))],
            env=desktop.base_env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)
        try:
            if read_line(self._window.stdout.fileno(), 30, "the slides' window") != "mapped":
                raise AssertionError("the slides' window did not say it was shown")
            left, top = origin[0] + zone[0], origin[1] + zone[1]
            wait_for(self._place, 15, 0.05, "sway to show the slides' window")
            desktop.swaymsg(f'[title="^{TITLE}$"]', "floating", "enable,", "move", "absolute", "position",
                            str(left), str(top))
            wait_for(lambda: self._place() == (left, top, self.width, self.height), 15, 0.05,
                     "the slides' window over the zone")
        except BaseException:
            self._close()
            raise

    def __exit__(self, *exc):
        super().__exit__(*exc)
        self._close()

    def _close(self):
        self._window.stdin.close()
        stop(self._window)
        self._window.stdout.close()

    def _place(self):
        """Where sway shows the window: (x, y, width, height) in the layout."""
        def walk(node):
            if node.get("name") == TITLE:
                rect, inner = node["rect"], node["window_rect"]
                return rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None
        return walk(self._desktop.swaymsg(kind="get_tree"))

    def _send(self, line):
        self._window.stdin.write(line.encode() + b"\n")
        self._window.stdin.flush()
        if read_line(self._window.stdout.fileno(), 10, "the slide") != "shown":
            raise AssertionError("the slides' window did not draw")

    def _put(self, table):
        self._send("put " + table.hex())

    def _show_caret(self, on):
        self._send(f"caret {int(on)}")

    def start_live(self):
        self._send("live 1")

    def stop_live(self):
        self._send("live 0")
