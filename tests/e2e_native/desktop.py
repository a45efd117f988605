"""A private X desktop for driving the native orbalise program as a person would.

A Desktop starts its own Xvfb (on a display that Xvfb picks itself), a private D-Bus
session for AT-SPI, and the program with a scratch home and temporary folder.
Everything it starts it stops again by process id, whatever happened in between:
tests register close() with addCleanup before anything else can fail. Input goes
through XTest (xdotool); state is read through AT-SPI (atspi_tree.py) and from the
X server (python-xlib)."""
import functools
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from Xlib import X, Xatom, display as xdisplay, protocol

PROGRAM = Path(os.environ["ORBALISE_NATIVE_PROGRAM"])
HERE = Path(__file__).resolve().parent
WIDTH, HEIGHT = 1280, 1024
CHOOSER_TITLE = "Choisir un dossier de sauvegarde"


def wait_for(predicate, timeout=15.0, interval=0.05, what="condition"):
    """Polls until predicate() returns something truthy, and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def read_line(fd, timeout, what):
    """One line that a process we started writes on a pipe as it becomes ready."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(fd, 256) if ready else b""
        if not chunk:
            raise RuntimeError(f"{what} did not start")
        data += chunk
    return data.decode().strip()


def picture_pixel(x, y):
    """The colour of the test picture at (x, y): gradients in every direction and noise
    in blue, so that no two nearby pixels or rows are alike."""
    return ((x * 7 + y * 3) & 255, (y * 5 + (x >> 2)) & 255,
            ((x ^ y) * 3 + ((x * 73856093 ^ y * 19349663) >> 9)) & 255)


def rgb565(r, g, b):
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3


@functools.lru_cache(maxsize=2)
def picture_image(depth):
    """The whole test picture as the pixels of an X screen of that depth (24 or 16)."""
    if depth == 16:
        return b"".join(rgb565(*picture_pixel(x, y)).to_bytes(2, "little") for y in range(HEIGHT) for x in range(WIDTH))
    return bytes(c for y in range(HEIGHT) for x in range(WIDTH) for c in (*reversed(picture_pixel(x, y)), 0))


class Desktop:
    def __init__(self, depth=24, dpi=None, width=WIDTH, height=HEIGHT, compositor=False):
        self.scratch = Path(tempfile.mkdtemp(prefix="orbalise-native-"))
        self.processes = []      # ours, stopped by pid in reverse order
        self.bus_tag = os.urandom(8).hex()
        self.program = None
        self.x = None
        try:
            self._start_x(depth, width, height)
            self._start_bus()
            self.x = xdisplay.Display(self.display)
            if dpi:
                self.x.screen().root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                                     f"Xft.dpi:\t{dpi}\n".encode())
                self.x.sync()
            if compositor:
                self._start_compositor()
        except BaseException:
            self.close()
            raise

    # --- processes -------------------------------------------------------------------

    def _spawn(self, argv, env=None, **kwargs):
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def _start_x(self, depth, width, height):
        read_end, write_end = os.pipe()
        try:
            self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x{depth}",
                         "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            self.display = ":" + read_line(read_end, 15, "Xvfb")
        finally:
            os.close(read_end)

    def _start_bus(self):
        self.runtime = self.scratch / "runtime"
        self.runtime.mkdir(mode=0o700)
        read_end, write_end = os.pipe()
        # Services the bus starts (the accessibility bus and its registry) leave its
        # process tree; they inherit the tag, by which close() finds them.
        env = self.base_env(ORBALISE_BUS_TAG=self.bus_tag)
        try:
            self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
                         f"--address=unix:dir={self.runtime}", f"--print-address={write_end}"],
                        env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            self.bus_address = read_line(read_end, 15, "dbus-daemon")
        finally:
            os.close(read_end)

    def _start_compositor(self):
        """xcompmgr, which blends windows with their opacity; ready once it owns the
        selection that tells programs a compositing manager runs."""
        self._spawn(["xcompmgr"], env=self.base_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        selection = self.x.intern_atom("_NET_WM_CM_S0")
        wait_for(lambda: self.x.get_selection_owner(selection) != X.NONE, 10, 0.01, "xcompmgr")

    def base_env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "NO_AT_BRIDGE", "DBUS_SESSION_BUS_ADDRESS",
                            "GDK_SCALE", "GDK_DPI_SCALE", "GTK_THEME")}
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=str(self.runtime) if hasattr(self, "runtime") else "",
                   LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if hasattr(self, "bus_address"):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def program_env(self, **extra):
        home = self.scratch / "home"
        self.temporary = self.scratch / "tmp"
        for folder in (home, self.temporary):
            folder.mkdir(exist_ok=True)
        return self.base_env(HOME=str(home), TMPDIR=str(self.temporary), XDG_CONFIG_HOME=str(home / ".config"),
                             XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"), **extra)

    def launch(self, program=PROGRAM, **extra_env):
        """Starts the program; its output goes to a log that program_output() reads."""
        if getattr(self, "log", None):
            self.log.close()
        self.log = open(self.scratch / "orbalise.log", "wb")
        self.scale = int(extra_env.get("GDK_SCALE", 1))
        self.application = Path(program).name  # its name on the accessibility bus
        self.program = self._spawn([str(program)], env=self.program_env(**extra_env), stdout=self.log,
                                   stderr=subprocess.STDOUT)
        return self.program

    def start(self, **extra_env):
        """Starts the program and waits until its main window can be read."""
        self.launch(**extra_env)
        return self.wait_window("Orbalise")

    def wait_exit(self, timeout=10):
        return self.program.wait(timeout=timeout)

    def program_output(self):
        self.log.flush()
        return (self.scratch / "orbalise.log").read_text(errors="replace")

    def bus_services(self):
        needle = f"ORBALISE_BUS_TAG={self.bus_tag}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                environ = Path(f"/proc/{entry}/environ").read_bytes()
            except OSError:
                continue
            if needle in environ.split(b"\0") and int(entry) not in (p.pid for p in self.processes):
                found.append(int(entry))
        return found

    def close(self):
        if self.x:
            self.x.close()
            self.x = None
        services = self.bus_services()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=10)
        for pid in services:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 10
        while services and time.monotonic() < deadline:
            services = [pid for pid in services if Path(f"/proc/{pid}").exists() and not self._zombie(pid)]
            time.sleep(0.02)
        for pid in services:
            os.kill(pid, signal.SIGKILL)
        if getattr(self, "log", None):
            self.log.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    @staticmethod
    def _zombie(pid):
        try:
            stat = Path(f"/proc/{pid}/stat").read_text()
        except OSError:
            return True
        return stat[stat.rindex(")") + 2] == "Z"

    # --- reading state ---------------------------------------------------------------

    def accessible_tree(self):
        """The program's accessible objects, depth first, as atspi_tree.py reads them."""
        out = subprocess.run([sys.executable, str(HERE / "atspi_tree.py"), self.application], env=self.base_env(),
                             capture_output=True, timeout=30)
        if out.returncode != 0:
            raise AssertionError("atspi_tree.py failed: " + out.stderr.decode(errors="replace"))
        return json.loads(out.stdout)

    def accessible(self, role, name=None, timeout=15):
        """The first accessible object with that role (and name), waiting for it."""
        def find():
            for node in self.accessible_tree():
                if node["role"] == role and (name is None or node["name"] == name):
                    return node
            return None
        return wait_for(find, timeout, 0.1, f"{role} {name!r}")

    def windows(self, name):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], env=self.base_env(),
                             capture_output=True, text=True, timeout=30)
        return [int(w) for w in out.stdout.split()]

    def wait_window(self, name, timeout=15):
        return wait_for(lambda: (self.windows(name) or [None])[0], timeout, 0.05, f"window {name!r}")

    def wait_gone(self, name, timeout=15):
        wait_for(lambda: not self.windows(name), timeout, 0.05, f"window {name!r} to go")

    def geometry(self, window):
        """The window's client area on the root window: x, y, width, height."""
        w = self.x.create_resource_object("window", window)
        g = w.get_geometry()
        origin = w.translate_coords(self.x.screen().root, 0, 0)
        return -origin.x, -origin.y, g.width, g.height

    def screen_pixels(self, left, top, width, height):
        """Rows of (r, g, b) of the root window, as the X server has them."""
        image = self.x.screen().root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        return [[(data[(y * width + x) * 4 + 2], data[(y * width + x) * 4 + 1], data[(y * width + x) * 4])
                 for x in range(width)] for y in range(height)]

    def focused_window(self):
        return self.x.get_input_focus().focus

    # --- preparing the screen ----------------------------------------------------------

    def paint_root_picture(self):
        """Makes the test picture the root window's background, so that wherever no
        window covers it, the screen shows picture_pixel(x, y)."""
        screen = self.x.screen()
        root = screen.root
        pixmap = root.create_pixmap(WIDTH, HEIGHT, screen.root_depth)
        gc = pixmap.create_gc()
        band = 16
        data = picture_image(screen.root_depth)
        row = len(data) // HEIGHT
        for top in range(0, HEIGHT, band):
            pixmap.put_image(gc, 0, top, WIDTH, band, X.ZPixmap, screen.root_depth, 0,
                             data[top * row:(top + band) * row])
        root.change_attributes(background_pixmap=pixmap)
        # Where a compositing manager paints the root, it paints this pixmap.
        root.change_property(self.x.intern_atom("_XROOTPMAP_ID"), Xatom.PIXMAP, 32, [pixmap.id])
        root.clear_area(0, 0, 0, 0)
        self.x.sync()

    def other_window(self, left, top, width=200, height=100):
        """A window of another program, mapped and given the keyboard focus."""
        screen = self.x.screen()
        window = screen.root.create_window(left, top, width, height, 0, screen.root_depth,
                                           background_pixel=screen.white_pixel,
                                           event_mask=X.KeyPressMask | X.ExposureMask, override_redirect=True)
        window.map()
        self.x.sync()
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()
        return window

    def ask_to_close(self, window):
        """What a window manager's close button does: WM_DELETE_WINDOW."""
        w = self.x.create_resource_object("window", window)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(window=w, client_type=protocols,
                                             data=(32, [self.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        w.send_event(event)
        self.x.sync()

    # --- acting as a person ------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.base_env(), check=True, timeout=30)

    def click_at(self, x, y):
        self.xdotool("mousemove", "--sync", x, y, "click", 1)

    def click(self, node):
        """At the middle of an accessible object, whose extents are in GTK's logical pixels."""
        x, y, w, h = (v * self.scale for v in node["extents"])
        self.click_at(x + w // 2, y + h // 2)

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", *start, "mousedown", 1)
        self.xdotool("mousemove", "--sync", (start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.xdotool("mousemove", "--sync", *end, "mouseup", 1)

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def type_text(self, text):
        self.xdotool("type", "--delay", "10", text)

    def press_button(self, name):
        self.click(self.accessible("push button", name))

    def label_starting(self, prefix):
        """The text of the main window's label that starts with `prefix`."""
        return next(node["name"] for node in self.accessible_tree()
                    if node["role"] == "label" and node["name"].startswith(prefix))

    def wait_label(self, text, timeout=15):
        wait_for(lambda: any(node["role"] == "label" and node["name"] == text for node in self.accessible_tree()),
                 timeout, 0.1, f"label {text!r}")

    def paste(self, text):
        """Pastes `text` with Ctrl+V, from a clipboard this process holds. Typed into a
        file chooser, a path would race with the chooser's completion."""
        owner = self.x.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        clipboard, targets = self.x.intern_atom("CLIPBOARD"), self.x.intern_atom("TARGETS")
        utf8 = self.x.intern_atom("UTF8_STRING")
        owner.set_selection_owner(clipboard, X.CurrentTime)
        self.x.sync()
        self.keys("ctrl+v")
        deadline = time.monotonic() + 10
        served = False
        while not served and time.monotonic() < deadline:
            if not self.x.pending_events():
                time.sleep(0.01)
                continue
            event = self.x.next_event()
            if event.type != X.SelectionRequest:
                continue
            prop = event.property or event.target
            if event.target == targets:
                event.requestor.change_property(prop, Xatom.ATOM, 32, [targets, utf8])
            elif event.target == utf8:
                event.requestor.change_property(prop, utf8, 8, text.encode())
                served = True
            else:
                prop = X.NONE
            event.requestor.send_event(protocol.event.SelectionNotify(
                time=event.time, requestor=event.requestor, selection=event.selection, target=event.target,
                property=prop))
            self.x.flush()
        owner.destroy()
        self.x.sync()
        if not served:
            raise AssertionError("nothing asked for the pasted text")

    def choose_folder(self, path):
        """Picks `path` in the folder chooser as a person would: pasting it."""
        self.press_button("Choisir le dossier")
        self.wait_window(CHOOSER_TITLE)
        self.keys("ctrl+l", "ctrl+a")
        self.paste(str(path) + "/")
        self.keys("Return")
        self.wait_gone(CHOOSER_TITLE)

    def select_zone(self, start, end):
        self.press_button("Sélectionner la zone")
        self.wait_overlay()
        self.drag(start, end)
        self.wait_overlay_gone()

    def overlay(self):
        size = [WIDTH // self.scale, HEIGHT // self.scale]
        return [node for node in self.accessible_tree()
                if node["role"] == "frame" and node["extents"] == [0, 0, *size] and "showing" in node["states"]]

    def wait_overlay(self):
        return wait_for(self.overlay, 15, 0.05, "the zone overlay")[0]

    def wait_overlay_gone(self):
        wait_for(lambda: not self.overlay(), 15, 0.05, "the zone overlay to close")


def decode_png(path):
    """Rows of (r, g, b) of a PNG file, decoded by ImageMagick, not by the program's code."""
    header = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True, text=True,
                            check=True, timeout=30).stdout
    width, height = map(int, header.split())
    data = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True, check=True,
                          timeout=30).stdout
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def picture_rows(left, top, right, bottom):
    return [[picture_pixel(x, y) for x in range(left, right)] for y in range(top, bottom)]


class DesktopTestCase(unittest.TestCase):
    """Gives each test a fresh desktop with the program running on it."""

    desktop_options = {}
    program_env = {}

    def setUp(self):
        self.desktop = Desktop(**self.desktop_options)
        self.addCleanup(self.desktop.close)
        self.before_start()
        self.main_window = self.desktop.start(**self.program_env)

    def before_start(self):
        """What a test needs on the desktop before the program starts."""

    def prepare_capture(self, zone=(20, 30, 220, 170)):
        """The root picture on the screen, a new folder chosen and `zone` selected;
        returns the folder."""
        self.desktop.paint_root_picture()
        folder = self.desktop.scratch / "Clichés"
        folder.mkdir(exist_ok=True)
        self.desktop.choose_folder(folder)
        self.desktop.wait_label(f"Dossier : {folder}")
        left, top, right, bottom = zone
        self.desktop.select_zone((left, top), (right, bottom))
        self.desktop.wait_label(f"Zone : ({left},{top})-({right},{bottom})")
        return folder

    def extents_in_client(self, node):
        x, y, _, _ = self.desktop.geometry(self.main_window)
        ex, ey, ew, eh = node["extents"]
        return ex - x, ey - y, ew, eh
