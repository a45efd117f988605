"""A private desktop for driving the real Orbalise.exe under Wine as a person would.

Each Desktop starts its own X server (Xvfb, or Xorg with the dummy driver where a test
needs several monitors, on a display the server picks itself) and uses the Wine prefix
that the run prepared once (make_prefix.py); everything it starts it stops again, by
process id. Window state is read with winprobe.exe, a small Win32 program run in the
same prefix; input goes through XTest (xdotool).

winprobe reports Windows coordinates, in which the primary monitor's top left corner
is 0,0; xdotool takes the X root window's, which has no negative coordinates. On one
monitor the two agree; on several, a Windows point is the root point less the primary
monitor's place on the root window (`origin`)."""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import unittest
from pathlib import Path

import shared_path  # noqa: F401
import wine
import xorg_dummy
from servers import start_xvfb
from waiting import wait_for

# Where the Windows builds live; made absolute, since Wine runs from other folders.
BUILD = Path(os.environ["ORBALISE_E2E_BUILD"]).resolve()
WIDTH, HEIGHT = 1280, 1024


class Desktop:
    """An X display with Wine's prefix ready; start() runs Orbalise.exe on it. The
    display has one monitor of `size` (Xvfb), or the `monitors` [(left, top, width,
    height)] on the root window, the primary one first (Xorg, as root)."""

    def __init__(self, dpi=96, monitors=None, size=(WIDTH, HEIGHT)):
        self.flavour = wine.flavour()
        self.prefix = wine.prefix_dir(BUILD, self.flavour)
        self.exe = BUILD / self.flavour.build_dir / "Orbalise.exe"
        self.probe_exe = BUILD / self.flavour.build_dir / "winprobe.exe"
        self.processes = []
        self.program = None
        self.scratch = Path(tempfile.mkdtemp(prefix="orbalise-e2e-"))
        self.origin = monitors[0][:2] if monitors else (0, 0)
        self.size = xorg_dummy.root_size(monitors) if monitors else size
        try:
            if monitors:
                self.server, number = xorg_dummy.start(str(self.scratch), monitors)
            else:
                self.server, number = start_xvfb("{}x{}x24".format(*self.size),
                                                 ["-dpi", str(dpi), "-nolisten", "tcp", "-noreset"])
        except BaseException:
            shutil.rmtree(self.scratch, ignore_errors=True)
            raise
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display, **wine.environment(self.prefix, self.flavour))
        try:
            wine.set_dpi(self.env, self.flavour, dpi)
        except BaseException:
            self.close()
            raise

    # --- processes -------------------------------------------------------------------

    def run_wine(self, *args, log_name="wine"):
        log = open(self.scratch / f"{log_name}.log", "ab")
        process = subprocess.Popen([self.flavour.loader, *map(str, args)], env=self.env, stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        log.close()
        self.processes.append(process)
        return process

    def start(self):
        """Starts Orbalise.exe and waits for its main window."""
        self.program = self.run_wine(self.exe, log_name="orbalise")
        return self.wait_window("Orbalise", cls="OrbaliseForm")

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
        subprocess.run([self.flavour.server, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
        self.server.terminate()
        self.server.wait(timeout=10)
        shutil.rmtree(self.scratch, ignore_errors=True)

    # --- reading state ---------------------------------------------------------------

    def probe(self, *args):
        out = self.scratch / "probe.json"
        log = self.scratch / "probe.log"
        # The probe answers 2 to a wrong command and 3 when it cannot write its answer;
        # any other failure is Wine's failing to start it, which on a loaded machine
        # happens now and then and says nothing of the program: one more try.
        for attempt in range(2):
            out.unlink(missing_ok=True)
            log.unlink(missing_ok=True)
            code = self.run_wine(self.probe_exe, wine.windows_path(out), *args, log_name="probe").wait(timeout=60)
            if code in (0, 2, 3):
                break
        if code != 0:
            said = log.read_text(errors="replace")[-2000:] if log.exists() else ""
            raise AssertionError(f"winprobe {args} failed with {code}: {said}")
        return json.loads(out.read_text(encoding="utf-8"))

    def windows(self):
        return self.probe("windows")

    def find_window(self, text, cls=None):
        for w in self.windows():
            if w["text"] == text and (cls is None or w["class"] == cls):
                return w
        return None

    def wait_window(self, text, cls=None, timeout=30):
        return wait_for(lambda: self.find_window(text, cls), timeout, 0.3, f"window {text!r}")

    def wait_gone(self, text, cls=None, timeout=20):
        wait_for(lambda: self.find_window(text, cls) is None, timeout, 0.3, f"window {text!r} to close")

    def child(self, window, text=None, cls=None):
        for c in window["children"]:
            if (text is None or c["text"] == text) and (cls is None or c["class"].lower() == cls.lower()):
                return c
        raise AssertionError(f"no child {text!r} of class {cls!r} in {window['text']!r}")

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)], check=True,
                       env=self.env, timeout=60)
        return path

    # --- acting as a person ----------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=30)

    def pointer(self):
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, capture_output=True, text=True,
                             check=True, timeout=30).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def root_point(self, x, y):
        """Where a point in Windows coordinates is on the X root window."""
        return x + self.origin[0], y + self.origin[1]

    def move_to(self, x, y):
        """Moves the pointer to that root point; a move to where it already is would
        make xdotool wait for motion in vain."""
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click_at(self, x, y, button=1):
        self.move_to(x, y)
        self.xdotool("click", button)

    def click(self, control):
        left, top, right, bottom = control["rect"]
        self.click_at(*self.root_point((left + right) // 2, (top + bottom) // 2))

    def move_by_title_bar(self, window, by):
        """Drags the window's title bar, which Wine draws itself where no window manager
        runs, by (dx, dy) with the mouse, as a person moves a window; returns the window
        as it is then."""
        left, top, right, _ = window["rect"]
        grip = self.root_point((left + right) // 2, (top + window["client"][1]) // 2)
        self.move_to(*grip)
        self.xdotool("mousedown", 1)
        self.xdotool("mousemove", "--sync", grip[0] + 40, grip[1] + 40)
        self.xdotool("mousemove", "--sync", grip[0] + by[0], grip[1] + by[1])
        self.xdotool("mouseup", 1)
        moved = [left + by[0], top + by[1]]

        def at_its_new_place():
            return next((w for w in self.windows() if w["hwnd"] == window["hwnd"] and w["rect"][:2] == moved), None)

        return wait_for(at_its_new_place, 10, 0.2, "the window to move")

    def keys(self, *names):
        self.xdotool("key", "--delay", "60", *names)

    def type_text(self, text):
        self.xdotool("type", "--delay", "60", text)


class DesktopTestCase(unittest.TestCase):
    """Gives each test a fresh desktop with Orbalise running, and stops it afterwards."""

    dpi = 96
    size = (WIDTH, HEIGHT)

    def setUp(self):
        self.desktop = Desktop(dpi=self.dpi, size=self.size)
        self.addCleanup(self.desktop.close)
        self.main = self.desktop.start()
