"""A private X desktop for driving the native orbalise program as a person would.

A Desktop starts its own Xvfb (on a display that Xvfb picks itself), a private D-Bus
session for AT-SPI, and the program with a scratch home and temporary folder.
Everything it starts it stops again by process id, whatever happened in between:
tests register close() with addCleanup before anything else can fail. Input goes
through XTest (xdotool); state is read through AT-SPI (atspi_tree.py) and from the
X server (python-xlib).

Where a test needs several monitors, the X server is Xorg with its dummy video driver
(xorg_dummy.py), and a window manager (Openbox) lets the test move windows between
them by their title bar, as a person does."""
import functools
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import Xlib.ext
from Xlib import X, Xatom, display as xdisplay, protocol

# The tests speak the core protocol only. python-xlib's extension modules register their
# events in tables that every connection of the process shares, so a second server
# whose extensions number their events otherwise (one without MIT-SHM) fails to connect.
Xlib.ext.__extensions__ = []

HERE = Path(__file__).resolve().parent
# Scenarios and the test picture that the suite of the Windows program shares.
sys.path.insert(0, str(HERE.parent / "e2e_shared"))

import picture  # noqa: E402
import xorg_dummy  # noqa: E402
from mouse import drag  # noqa: E402
from posix_driver import PosixPaths  # noqa: E402
from servers import read_line, start_xvfb, stop  # noqa: E402
from waiting import wait_for  # noqa: E402

PROGRAM = Path(os.environ["ORBALISE_NATIVE_PROGRAM"])
WIDTH, HEIGHT = 1280, 1024
CHOOSER_TITLE = "Choisir un dossier de sauvegarde"


picture_pixel = picture.picture_pixel


def dimmed(colour, alpha=100):
    """colour under the overlay's black at alpha/255."""
    return tuple(round(c * (255 - alpha) / 255) for c in colour)


class ScreenFormat:
    """How a true-colour X screen keeps its pixels: bytes per pixel and the mask of each
    of red, green and blue."""

    def __init__(self, bytes_per_pixel, masks):
        self.bytes_per_pixel = bytes_per_pixel
        self.masks = masks
        self.shifts = [(m & -m).bit_length() - 1 for m in masks]
        self.bits = [bin(m).count("1") for m in masks]

    def pack(self, colour):
        """The pixel that shows an 8-bit colour: channels narrower than 8 bits keep the
        high bits, wider ones repeat them below."""
        pixel = 0
        for c, shift, bits in zip(colour, self.shifts, self.bits):
            value = c >> (8 - bits) if bits <= 8 else (c << (bits - 8) | c >> (16 - bits)) & ((1 << bits) - 1)
            pixel |= value << shift
        return pixel.to_bytes(self.bytes_per_pixel, "little")

    def unpack(self, data):
        """A pixel's colour in 8 bits, as a PNG writer gives it: narrow channels widened
        by repeating their bits, wide ones cut to their high bits."""
        pixel = int.from_bytes(data, "little")
        colour = []
        for mask, shift, bits in zip(self.masks, self.shifts, self.bits):
            value = (pixel & mask) >> shift
            if bits >= 8:
                colour.append(value >> (bits - 8))
            else:
                widened = 0
                for s in range(8 - bits, -bits, -bits):
                    widened |= value << s if s >= 0 else value >> -s
                colour.append(widened & 255)
        return tuple(colour)

    def shown(self, colour):
        """What the screen shows of an 8-bit colour, in 8 bits."""
        return self.unpack(self.pack(colour))

    def step(self):
        """The largest difference between two neighbouring shown values of a channel."""
        return max(1, 256 >> min(self.bits))


BGRX = ScreenFormat(4, (0xFF0000, 0x00FF00, 0x0000FF))


@functools.lru_cache(maxsize=2)
def picture_image(screen_format, width, height):
    """The test picture as the pixels of an X screen of that format."""
    rows = picture.picture(width, height)
    if screen_format is BGRX:
        return picture.bgrx(rows)
    return b"".join(screen_format.pack(row[i:i + 3]) for row in rows for i in range(0, len(row), 3))


class Desktop:
    """monitors: [(left, top, width, height)], the primary one first, for a desktop of
    several monitors (Xorg, as root); else one monitor of width × height (Xvfb), which
    can lack MIT-SHM (shared_memory=False) or be reached by the program over TCP, as a
    remote display is (program_over_tcp=True)."""

    def __init__(self, depth=24, dpi=None, width=WIDTH, height=HEIGHT, compositor=False, monitors=None,
                 window_manager=False, shared_memory=True, program_over_tcp=False, xwayland=False):
        self.scratch = Path(tempfile.mkdtemp(prefix="orbalise-native-"))
        self.processes = []      # ours, stopped by pid in reverse order
        self.bus_tag = os.urandom(8).hex()
        self.program = None
        self.x = None
        try:
            if monitors:
                self._start_xorg(monitors)
            elif xwayland:
                self._start_xwayland()
            else:
                self._start_x(depth, width, height, shared_memory, program_over_tcp)
            self._start_bus()
            self.x = xdisplay.Display(self.display)
            self.width, self.height = self.x.screen().width_in_pixels, self.x.screen().height_in_pixels
            self.format = self._screen_format()
            if window_manager:
                self._start_window_manager()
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

    def _start_x(self, depth, width, height, shared_memory, program_over_tcp):
        options = ["-listen" if program_over_tcp else "-nolisten", "tcp", "-noreset"]
        if not shared_memory:
            options += ["-extension", "MIT-SHM"]
        xvfb, number = start_xvfb(f"{width}x{height}x{depth}", options)
        self.processes.append(xvfb)
        self.display = ":" + number
        if program_over_tcp:
            self.program_display = "127.0.0.1:" + number

    def _start_xorg(self, monitors):
        xorg, number = xorg_dummy.start(str(self.scratch), monitors)
        self.processes.append(xorg)
        self.display = ":" + number

    def _screen_format(self):
        screen = self.x.screen()
        visual = next(v for d in screen.allowed_depths for v in d.visuals if v.visual_id == screen.root_visual)
        bits = next(f.bits_per_pixel for f in self.x.display.info.pixmap_formats if f.depth == screen.root_depth)
        masks = (visual.red_mask, visual.green_mask, visual.blue_mask)
        return BGRX if (bits, masks) == (32, BGRX.masks) else ScreenFormat(bits // 8, masks)

    def _start_xwayland(self):
        """Xwayland, as a Wayland session serves X programs, in a headless Weston."""
        runtime = self.scratch / "wayland-runtime"
        runtime.mkdir(mode=0o700)
        env = {**os.environ, "XDG_RUNTIME_DIR": str(runtime)}
        self._spawn(["weston", "--backend=headless-backend.so", "--socket=wayland-orbalise", "--idle-time=0",
                     "--no-config"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: (runtime / "wayland-orbalise").exists(), 15, 0.02, "weston")
        read_end, write_end = os.pipe()
        try:
            self._spawn(["Xwayland", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"],
                        env={**env, "WAYLAND_DISPLAY": "wayland-orbalise"}, pass_fds=(write_end,),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            self.display = ":" + read_line(read_end, 30, "Xwayland")
        finally:
            os.close(read_end)

    def _start_window_manager(self):
        """Openbox, ready once it owns the selection that says a window manager runs."""
        home = self.scratch / "wm-home"  # its settings and cache, not the machine's
        home.mkdir()
        self._spawn(["openbox", "--sm-disable"], env=self.base_env(HOME=str(home), XDG_CONFIG_HOME=str(home),
                                                                   XDG_CACHE_HOME=str(home)),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        selection = self.x.intern_atom("WM_S0")
        wait_for(lambda: self.x.get_selection_owner(selection) != X.NONE, 15, 0.02, "the window manager")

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
        env = dict(HOME=str(home), TMPDIR=str(self.temporary), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
                   DISPLAY=getattr(self, "program_display", self.display))
        env.update(extra)
        return self.base_env(**env)

    def launch(self, program=PROGRAM, wrapper=(), **extra_env):
        """Starts the program (through the command `wrapper`, if any: it must exec the
        program, whose process id the test keeps); its output goes to a log that
        program_output() reads."""
        if getattr(self, "log", None):
            self.log.close()
        self.log = open(self.scratch / "orbalise.log", "wb")
        self.scale = int(extra_env.get("GDK_SCALE", 1))
        self.application = Path(program).name  # its name on the accessibility bus
        self.program = self._spawn([*wrapper, str(program)], env=self.program_env(**extra_env), stdout=self.log,
                                   stderr=subprocess.STDOUT)
        return self.program

    def start(self, program=PROGRAM, wrapper=(), **extra_env):
        """Starts the program and waits until its main window can be read."""
        self.launch(program, wrapper, **extra_env)
        return self.wait_window("Orbalise")

    def wait_exit(self, timeout=10):
        return self.program.wait(timeout=timeout)

    def program_shared_segments(self):
        """The System V shared memory segments the program made and still holds."""
        rows = [line.split() for line in Path("/proc/sysvipc/shm").read_text().splitlines()[1:]]
        return [row for row in rows if int(row[4]) == self.program.pid]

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
            stop(process)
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

    def window_name(self, window):
        w = self.x.create_resource_object("window", window)
        name = w.get_full_property(self.x.intern_atom("_NET_WM_NAME"), self.x.intern_atom("UTF8_STRING"))
        return name.value.decode() if name else ""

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

    def program_windows(self):
        """The program's top-level windows that are on the screen, by their class."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^orbalise$"],
                             env=self.base_env(), capture_output=True, text=True, timeout=30)
        return [int(w) for w in out.stdout.split()]

    def frame_of(self, window):
        """The window manager's frame around a window: its ancestor that is a child of
        the root window (the window itself where no window manager runs)."""
        w = self.x.create_resource_object("window", window)
        root = self.x.screen().root
        while True:
            parent = w.query_tree().parent
            if parent.id == root.id:
                return w.id
            w = parent

    def move_by_title_bar(self, window, to):
        """Drags the window's title bar with the mouse, as a person moves a window, so
        that the client area's top left corner lands at `to`."""
        x, y, width, _ = self.geometry(window)
        _, frame_top, _, _ = self.geometry(self.frame_of(window))
        grip = (x + width // 2, (frame_top + y) // 2)
        self.xdotool("mousemove", "--sync", *grip, "mousedown", 1)
        self.xdotool("mousemove", "--sync", grip[0] + 40, grip[1] + 40)
        self.xdotool("mousemove", "--sync", to[0] + width // 2, to[1] - (y - grip[1]))
        self.xdotool("mouseup", 1)
        wait_for(lambda: self.geometry(window)[:2] == tuple(to), 10, 0.05, "the window to move")

    def screen_pixels(self, left, top, width, height):
        """Rows of (r, g, b) of the root window, as the X server has them."""
        image = self.x.screen().root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        size = self.format.bytes_per_pixel
        stride = len(data) // height  # rows are padded to 32 bits
        return [[self.format.unpack(data[y * stride + x * size:y * stride + (x + 1) * size]) for x in range(width)]
                for y in range(height)]

    def focused_window(self):
        return self.x.get_input_focus().focus

    def toolkit_monitors(self):
        """The monitors as GTK sees them on this display: [(left, top, width, height)],
        the primary one first."""
        return [tuple(m) for m in self._ask_gdk(
            "ms = [d.get_monitor(i) for i in range(d.get_n_monitors())]\n"
            "ms.sort(key=lambda m: not m.is_primary())\n"
            "print(json.dumps([(g.x, g.y, g.width, g.height) for g in (m.get_geometry() for m in ms)]))")]

    def toolkit_monitor_of(self, window):
        """The monitor that GTK says holds that window (most of it), as (left, top,
        width, height)."""
        return tuple(self._ask_gdk(
            f"w = GdkX11.X11Window.foreign_new_for_display(d, {int(window)})\n"
            "g = d.get_monitor_at_window(w).get_geometry()\n"
            "print(json.dumps((g.x, g.y, g.width, g.height)))"))

    def _ask_gdk(self, script):
        """What a small GTK client of Python's, connected to this display as `d`, prints
        as JSON."""
        prelude = ("import json, gi; gi.require_version('Gdk', '3.0'); gi.require_version('GdkX11', '3.0')\n"
                   "from gi.repository import Gdk, GdkX11\n"
                   "d = Gdk.Display.get_default()\n")
        out = subprocess.run(["/usr/bin/python3", "-c", prelude + script], env=self.base_env(NO_AT_BRIDGE="1"),
                             capture_output=True, text=True, timeout=60, check=True)
        return json.loads(out.stdout)

    # --- preparing the screen ----------------------------------------------------------

    def paint_root_picture(self, tile=None):
        """Makes the test picture the root window's background, so that wherever no
        window covers it, the screen shows picture_pixel(x, y). With a tile
        (width, height) smaller than the screen, the picture of that size repeats."""
        screen = self.x.screen()
        root = screen.root
        width, height = tile or (self.width, self.height)
        pixmap = root.create_pixmap(width, height, screen.root_depth)
        gc = pixmap.create_gc()
        band = 16
        data = picture_image(self.format, width, height)
        row = len(data) // height
        for top in range(0, height, band):
            pixmap.put_image(gc, 0, top, width, min(band, height - top), X.ZPixmap, screen.root_depth, 0,
                             data[top * row:min(top + band, height) * row])
        root.change_attributes(background_pixmap=pixmap)
        # Where a compositing manager paints the root, it paints this pixmap.
        root.change_property(self.x.intern_atom("_XROOTPMAP_ID"), Xatom.PIXMAP, 32, [pixmap.id])
        root.clear_area(0, 0, 0, 0)
        self.x.sync()

    def run_settings_manager(self, **settings):
        """Becomes the desktop's XSETTINGS manager, as a settings daemon is, with integer
        settings (Xft/DPI in 1024ths of a dot per inch, Gdk/WindowScalingFactor) named
        with _ for /; change_settings changes them while programs run. GTK follows these
        settings, whereas it reads the Xft.dpi resource only once, when it starts."""
        screen = self.x.screen()
        self.settings_window = screen.root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent, override_redirect=True)
        self.settings, self.settings_serial = {}, 0
        self.change_settings(**settings)
        selection = self.x.intern_atom("_XSETTINGS_S0")
        self.settings_window.set_selection_owner(selection, X.CurrentTime)
        event = protocol.event.ClientMessage(window=screen.root, client_type=self.x.intern_atom("MANAGER"),
                                             data=(32, [X.CurrentTime, selection, self.settings_window.id, 0, 0]))
        screen.root.send_event(event, event_mask=X.StructureNotifyMask)
        self.x.sync()

    def change_settings(self, **changes):
        """The manager's settings as the XSETTINGS protocol lays them out: byte
        order, serial, count, then each setting's type (0, an integer), name, serial of
        its last change and value."""
        self.settings_serial += 1
        for name, value in changes.items():
            self.settings[name.replace("_", "/")] = (value, self.settings_serial)
        data = bytes(4) + self.settings_serial.to_bytes(4, "little") + len(self.settings).to_bytes(4, "little")
        for name, (value, serial) in self.settings.items():
            encoded = name.encode()
            data += (bytes(2) + len(encoded).to_bytes(2, "little") + encoded + bytes(-len(encoded) % 4) +
                     serial.to_bytes(4, "little") + value.to_bytes(4, "little", signed=True))
        settings = self.x.intern_atom("_XSETTINGS_SETTINGS")
        self.settings_window.change_property(settings, settings, 8, data)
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

    def xrandr(self, *args):
        subprocess.run(["xrandr", *map(str, args)], env=self.base_env(), check=True, timeout=30)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.base_env(), check=True, timeout=30)

    def pointer(self):
        p = self.x.screen().root.query_pointer()
        return p.root_x, p.root_y

    def click_at(self, x, y):
        # A move to where the pointer already is would make xdotool wait for motion in vain.
        if self.pointer() == (x, y):
            self.xdotool("click", 1)
        else:
            self.xdotool("mousemove", "--sync", x, y, "click", 1)

    def click(self, node):
        """At the middle of an accessible object, whose extents are in GTK's logical pixels."""
        x, y, w, h = (v * self.scale for v in node["extents"])
        self.click_at(x + w // 2, y + h // 2)

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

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

    def location_text(self):
        """What the chooser's location entry holds; None while it has not the focus."""
        return next((node.get("text") for node in self.accessible_tree()
                     if node["role"] == "text" and {"editable", "focused"} <= set(node["states"])), None)

    def choose_folder(self, path):
        """Picks `path` in the folder chooser as a person would: pasting it into the
        location entry, and looking at the entry before confirming. The chooser fills the
        entry itself once it shows it, and on a busy machine that can come after the
        paste, so the paste is made again until the entry holds the path."""
        self.press_button("Choisir le dossier")
        self.wait_window(CHOOSER_TITLE)
        self.keys("ctrl+l")
        wait_for(lambda: self.location_text() is not None, 15, 0.1, "the chooser's location entry")
        wanted = str(path) + "/"

        def pasted():
            self.keys("ctrl+a")
            self.paste(wanted)
            try:
                return wait_for(lambda: (self.location_text() or "").startswith(wanted), 2, 0.1, "the entry")
            except AssertionError:
                return False
        wait_for(pasted, 30, 0.1, f"{wanted!r} in the chooser's location entry")
        self.keys("Return")
        self.wait_gone(CHOOSER_TITLE)

    def choose_new_folder(self, name="Clichés"):
        """A new folder in the scratch folder, chosen; returns it."""
        folder = self.scratch / name
        folder.mkdir()
        self.choose_folder(folder)
        self.wait_label(f"Dossier : {folder}")
        return folder

    def select_zone(self, start, end):
        self.press_button("Sélectionner la zone")
        self.wait_overlay()
        drag(self, start, end)
        self.wait_overlay_gone()

    def overlay(self):
        """The overlay's frame, if it is up: the program's frame without a title."""
        return [node for node in self.accessible_tree()
                if node["role"] == "frame" and node["name"] == "" and "showing" in node["states"]]

    def wait_overlay(self):
        return wait_for(self.overlay, 15, 0.05, "the zone overlay")[0]

    def wait_overlay_gone(self):
        wait_for(lambda: not self.overlay(), 15, 0.05, "the zone overlay to close")


class DesktopTestCase(PosixPaths, unittest.TestCase):
    """Gives each test a fresh desktop with the program running on it."""

    desktop_options = {}
    program_path = PROGRAM
    program_env = {}
    program_wrapper = ()  # a command that runs the program, as Desktop.launch takes it
    paint_picture = False  # the test picture on the screen from the start, as the shared scenarios want

    def setUp(self):
        self.desktop = Desktop(**self.desktop_options)
        self.addCleanup(self.desktop.close)
        self.before_start()
        self.main_window = self.desktop.start(self.program_path, self.program_wrapper, **self.program_env)
        if self.paint_picture:
            self.desktop.paint_root_picture()

    def before_start(self):
        """What a test needs on the desktop before the program starts."""

    def prepare_capture(self, zone=(20, 30, 220, 170)):
        """The root picture on the screen, a new folder chosen and `zone` selected;
        returns the folder."""
        self.desktop.paint_root_picture()
        folder = self.new_folder("Clichés")
        self.choose_folder(folder)
        self.select_zone(*zone)
        return folder

    def extents_in_client(self, node):
        x, y, _, _ = self.desktop.geometry(self.main_window)
        ex, ey, ew, eh = node["extents"]
        return ex - x, ey - y, ew, eh

    # --- the program driver of the shared scenarios (e2e_shared/scenarios.py) ---------

    def choose_folder(self, path):
        self.desktop.choose_folder(path)
        self.desktop.wait_label(f"Dossier : {path}")

    def open_overlay(self):
        self.desktop.press_button("Sélectionner la zone")
        return self.desktop.wait_overlay()

    def overlay_is_up(self):
        return bool(self.desktop.overlay())

    def open_folder_chooser(self):
        self.desktop.press_button("Choisir le dossier")
        self.desktop.wait_window(CHOOSER_TITLE)

    def cancel_folder_chooser(self):
        self.desktop.keys("Escape")
        self.desktop.wait_gone(CHOOSER_TITLE)

    def drag(self, start, end, button=1):
        drag(self.desktop, start, end, button)

    def keys(self, *names):
        self.desktop.keys(*names)

    def select_zone(self, left, top, right, bottom):
        self.desktop.select_zone((left, top), (right, bottom))
        self.desktop.wait_label(f"Zone : ({left},{top})-({right},{bottom})")

    def snapshot(self):
        self.desktop.press_button("Prendre un cliché")

    def create_pdf(self):
        self.desktop.press_button("Créer le PDF")

    def label(self, prefix):
        return self.desktop.label_starting(prefix)

    def wait_label(self, prefix, text):
        self.desktop.wait_label(text)

    def message_boxes(self):
        """(title, text) of each message box up: an alert of the program's, whose title
        the X server has."""
        tree = self.desktop.accessible_tree()
        boxes = []
        for i, node in enumerate(tree):
            if node["role"] == "alert":
                inside = [n for n in tree[i + 1:] if n["depth"] > node["depth"]]
                text = next((n["name"] for n in inside if n["role"] == "label" and n["name"]), "")
                boxes.append(text)
        titles = [self.desktop.window_name(w) for w in self.desktop.windows(".*") if w != self.main_window]
        titles = [t for t in titles if t]
        return [(titles[0] if len(titles) == 1 else titles, text) for text in boxes]

    def dismiss_box(self, starting):
        box = wait_for(lambda: next((b for b in self.message_boxes() if b[1].startswith(starting)), None), 15, 0.1,
                       f"a box saying {starting!r}")
        self.desktop.press_button("OK")
        wait_for(lambda: not any(b[1].startswith(starting) for b in self.message_boxes()), 15, 0.1,
                 "the box to close")
        return box

    def sound_ticked(self):
        return "checked" in self.desktop.accessible("check box", "Activer le son")["states"]

    def click_sound(self):
        self.desktop.click(self.desktop.accessible("check box", "Activer le son"))

    def automatic_ticked(self):
        return "checked" in self.desktop.accessible("check box", "Cliché automatique")["states"]

    def click_automatic(self):
        self.desktop.click(self.desktop.accessible("check box", "Cliché automatique"))

    def temporary_folder(self):
        return self.desktop.temporary

    def close_program(self):
        self.desktop.keys("alt+F4")  # the main window has the keyboard, under the pointer
        self.assertEqual(self.desktop.wait_exit(), 0)


def needs_root(reason):
    return unittest.skipUnless(os.geteuid() == 0, f"{reason} needs root")
