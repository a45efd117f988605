"""A private sway desktop for driving the native orbalise program on Wayland as a person
would, with no display hardware and no GPU: sway's headless backend with its software
renderer, outputs of the sizes, scales and transforms a test asks for, each showing a
known picture (swaybg) one picture pixel on each of its pixels as shown, and a private
D-Bus session for AT-SPI.

sway refuses to run as root, so it runs as an unprivileged system user that the suite
creates (no login shell, no home), with its own runtime folder; the program, run as
root as the other suites run it, reaches the compositor's socket by its path. Input goes
through a virtual pointer (tests/probe/wayland_pointer.c) and wtype; the screen is read
through the compositor's capture (tests/probe/wayland_screen.c); windows' places come
from sway's IPC, controls' from AT-SPI. Everything started is stopped by process id."""
import atexit
import fcntl
import functools
import itertools
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e_shared"))

import picture  # noqa: E402
from posix_driver import PosixPaths  # noqa: E402
from servers import read_line, stop  # noqa: E402
from waiting import wait_for  # noqa: E402

PROGRAM = Path(os.environ["ORBALISE_NATIVE_PROGRAM"])
# The program's name on Wayland: its windows' app_id, its name for AT-SPI.
APP_ID = "org.orbalise.Orbalise"
POINTER = Path(os.environ["ORBALISE_WAYLAND_POINTER"])
SCREEN = Path(os.environ["ORBALISE_WAYLAND_SCREEN"])
SWAY_USER = "orbalise-sway"
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, with pyatspi
CHOOSER_TITLE = "Choisir un dossier de sauvegarde"
AUTOMATIC = "Cliché automatique"


_PICTURES = {}  # (output index, width, height) -> its picture's file, and the folder


def output_picture_pixel(index):
    """The picture of output `index`: the shared test picture on the first, shifted on
    the others, so that pixels read from the wrong monitor never match."""
    return lambda x, y: picture.picture_pixel(x + 3000 * index, y + 2000 * index)


@functools.cache
def sway_user():
    """(uid, gid) of the unprivileged user that sway runs as, created on first use: a
    system user with no login shell and no home. Suites that start at once take turns
    under a lock, and the second finds the user the first made; a user made meanwhile
    by other means (useradd's status 9) is taken as it is."""
    with open("/tmp/orbalise-sway-user.lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            account = pwd.getpwnam(SWAY_USER)
        except KeyError:
            made = subprocess.run(["useradd", "--system", "--user-group", "--no-create-home", "--home-dir",
                                   "/nonexistent", "--shell", "/usr/sbin/nologin", "--comment",
                                   "sway of the orbalise tests", SWAY_USER], capture_output=True, text=True, timeout=60)
            if made.returncode not in (0, 9):
                raise AssertionError(f"useradd {SWAY_USER} failed: {made.stderr}")
            account = pwd.getpwnam(SWAY_USER)
    return account.pw_uid, account.pw_gid


def start_session_bus(runtime, spawn):
    """A session D-Bus of the test's own, listening in the `runtime` folder and started
    with spawn(argv, **popen_arguments); its address."""
    read_end, write_end = os.pipe()
    try:
        spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog", f"--address=unix:dir={runtime}",
               f"--print-address={write_end}"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
              stderr=subprocess.DEVNULL)
        os.close(write_end)
        return read_line(read_end, 15, "dbus-daemon")
    finally:
        os.close(read_end)


def stop_bus_services(bus_address, ours):
    """Stops the services that a D-Bus of ours started (the accessibility bus and its
    registry), which left its process tree: found by the bus's address in their
    environment."""
    needle = f"DBUS_SESSION_BUS_ADDRESS={bus_address}".encode()
    pids = {p.pid for p in ours}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in pids:
            continue
        try:
            environ = Path(f"/proc/{entry}/environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if needle in environ:
            try:
                os.kill(int(entry), signal.SIGKILL)
            except ProcessLookupError:
                pass


class Output:
    def __init__(self, width, height, scale=1, transform="normal"):
        # A mode of width × height pixels, shown turned or mirrored by sway's transform
        # ("90", "180", "270", "flipped", "flipped-90", …).
        self.mode, self.scale, self.transform = (width, height), scale, transform

    @property
    def width(self):
        """In pixels, as the output shows them."""
        return self.mode[1] if self.transform.endswith(("90", "270")) else self.mode[0]

    @property
    def height(self):
        return self.mode[0] if self.transform.endswith(("90", "270")) else self.mode[1]

    @property
    def logical(self):
        return round(self.width / self.scale), round(self.height / self.scale)


class SwayDesktop:
    def __init__(self, outputs=(Output(1280, 1024),), focused=0):
        self.outputs = list(outputs)
        self.processes = []
        self.program = None
        self.scratch = Path(tempfile.mkdtemp(prefix="orbalise-wayland-"))
        self.scratch.chmod(0o755)  # sway's user reads its configuration and pictures here
        try:
            self._start_sway()
            self._start_bus()
            if focused:
                self.swaymsg("focus", "output", f"HEADLESS-{focused + 1}")
        except BaseException:
            self.close()
            raise

    # --- processes -------------------------------------------------------------------

    def _spawn(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def _picture_file(self, index, output):
        """The PNG file of output `index`'s picture at its size, made once per run of
        the suite: each costs seconds of Python."""
        key = (index, output.width, output.height)
        if key not in _PICTURES:
            if not _PICTURES:
                _PICTURES["folder"] = Path(tempfile.mkdtemp(prefix="orbalise-wayland-pictures-"))
                _PICTURES["folder"].chmod(0o755)  # sway's user reads them
                atexit.register(shutil.rmtree, _PICTURES["folder"], True)
            pixel = output_picture_pixel(index)
            ppm = _PICTURES["folder"] / "picture.ppm"
            with open(ppm, "wb") as out:
                out.write(f"P6\n{output.width} {output.height}\n255\n".encode())
                for y in range(output.height):
                    out.write(bytes(c for x in range(output.width) for c in pixel(x, y)))
            png = _PICTURES["folder"] / "picture-{}-{}x{}.png".format(*key)
            subprocess.run(["convert", str(ppm), str(png)], check=True, timeout=120)
            ppm.unlink()
            png.chmod(0o644)
            _PICTURES[key] = png
        return _PICTURES[key]

    def _start_sway(self):
        self.sway_runtime = self.scratch / "sway-runtime"
        self.sway_runtime.mkdir(mode=0o700)
        uid, gid = sway_user()
        os.chown(self.sway_runtime, uid, gid)
        lines = ["xwayland disable", "focus_follows_mouse no", "default_border none", "default_floating_border none"]
        left = 0
        for index, output in enumerate(self.outputs):
            picture_file = self._picture_file(index, output)
            lines.append(f"output HEADLESS-{index + 1} resolution {output.mode[0]}x{output.mode[1]} position {left} 0 "
                         f"scale {output.scale} transform {output.transform} bg {picture_file} center")
            left += output.logical[0]
        self.layout = (left, max(o.logical[1] for o in self.outputs))
        config = self.scratch / "sway.conf"
        config.write_text("\n".join(lines) + "\n")
        config.chmod(0o644)
        env = {"PATH": "/usr/bin:/bin", "HOME": str(self.sway_runtime), "XDG_RUNTIME_DIR": str(self.sway_runtime),
               "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_HEADLESS_OUTPUTS": str(len(self.outputs)), "LANG": "C.UTF-8"}
        self.sway_log = open(self.scratch / "sway.log", "wb")
        self._spawn(["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups",
                     "sway", "--config", str(config)], env, stdout=self.sway_log, stderr=subprocess.STDOUT)
        self.socket = self.sway_runtime / "wayland-1"
        wait_for(lambda: self.socket.exists() and list(self.sway_runtime.glob("sway-ipc.*.sock")), 30, 0.05,
                 "sway's sockets")
        self.ipc = next(self.sway_runtime.glob("sway-ipc.*.sock"))
        # Ready once each output shows its picture, which swaybg paints late: exactly
        # where the scale is whole, else only not the black it starts with. Three
        # corners, so that an output read turned or mirrored (a transform undone
        # wrongly by the screen probe) never passes for it.
        for index, output in enumerate(self.outputs):
            corners = [(5, 5), (output.width - 6, 5), (5, output.height - 6)]
            expected = [output_picture_pixel(index)(x, y) for x, y in corners]

            def shown(index=index, corners=corners, expected=expected, whole=output.scale == int(output.scale)):
                pixels = self.output_pixels(index)
                if not whole:
                    return pixels[5][5] != (0, 0, 0)
                return [pixels[y][x] for x, y in corners] == expected
            wait_for(shown, 30, 0.1, f"the picture on output {index + 1}")

    def _start_bus(self):
        self.runtime = self.scratch / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.bus_address = start_session_bus(self.runtime, functools.partial(self._spawn, env=self.base_env()))

    def base_env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "XDG_SESSION_TYPE", "NO_AT_BRIDGE", "DBUS_SESSION_BUS_ADDRESS", "GDK_SCALE",
                            "GDK_DPI_SCALE", "GTK_THEME", "GDK_BACKEND", "SWAYSOCK")}
        env.update(WAYLAND_DISPLAY=str(self.socket), LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if hasattr(self, "runtime"):
            env["XDG_RUNTIME_DIR"] = str(self.runtime)
        if hasattr(self, "bus_address"):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def launch(self, *args, **extra_env):
        """Starts the program with those arguments; its output goes to a log that
        output_of(process) reads."""
        home = self.scratch / "home"
        self.temporary = self.scratch / "tmp"
        for folder in (home, self.temporary):
            folder.mkdir(exist_ok=True)
        log_path = self.scratch / f"orbalise-{len(self.processes)}.log"
        env = self.base_env(HOME=str(home), TMPDIR=str(self.temporary), XDG_CONFIG_HOME=str(home / ".config"),
                            XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
                            XDG_STATE_HOME=str(home / ".local/state"), **extra_env)
        with open(log_path, "wb") as log:
            process = self._spawn([str(PROGRAM), *args], env, stdout=log, stderr=subprocess.STDOUT)
        process.log_path = log_path
        if not args:
            self.program = process
        return process

    def start(self, **extra_env):
        """Starts the program and waits for its main window."""
        self.launch(**extra_env)
        return self.wait_window("Orbalise")

    @staticmethod
    def output_of(process):
        return process.log_path.read_text(errors="replace")

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        if getattr(self, "sway_log", None):
            self.sway_log.close()
        if hasattr(self, "bus_address"):
            stop_bus_services(self.bus_address, self.processes)
        shutil.rmtree(self.scratch, ignore_errors=True)

    # --- the compositor --------------------------------------------------------------

    def swaymsg(self, *args, kind=None):
        argv = ["swaymsg", "--socket", str(self.ipc), "--raw"] + (["-t", kind] if kind else []) + list(args)
        out = subprocess.run(argv, capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise AssertionError(f"swaymsg {' '.join(args)} failed: {out.stdout}{out.stderr}")
        return json.loads(out.stdout) if out.stdout.strip() else None

    def windows(self, title, focused=False):
        """The places (x, y, width, height, in the layout's logical pixels) of the
        program's visible windows with that title (that have the focus), without
        the shadows GTK draws around some."""
        found = []

        def walk(node):
            if (node.get("app_id") == APP_ID and title in (None, node.get("name")) and node.get("visible")
                    and (node.get("focused") or not focused)):
                rect, inner = node["rect"], node["window_rect"]
                found.append((rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.swaymsg(kind="get_tree"))
        return found

    def wait_window(self, title, timeout=20, focused=False):
        return wait_for(lambda: (self.windows(title, focused) or [None])[0], timeout, 0.05, f"window {title!r}")

    def wait_gone(self, title, timeout=15):
        wait_for(lambda: not self.windows(title), timeout, 0.05, f"window {title!r} to go")

    def output_pixels(self, index):
        """Rows of (r, g, b) of what output `index` shows, in its pixels."""
        path = self.scratch / "screen.ppm"
        subprocess.run([str(SCREEN), str(index), str(path)], env=self.base_env(), check=True, timeout=30,
                       capture_output=True)
        _, size, _, pixels = path.read_bytes().split(b"\n", 3)
        width, height = map(int, size.split())
        return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                for y in range(height)]

    # --- acting as a person ----------------------------------------------------------

    def pointer(self, *steps):
        subprocess.run([str(POINTER), str(self.layout[0]), str(self.layout[1]), *map(str, steps)],
                       env=self.base_env(), check=True, timeout=30)

    def click_at(self, x, y):
        self.pointer("move", x, y, "down", "up")

    def drag(self, start, end):
        """In the layout's logical pixels: press, through the middle, release."""
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.pointer("move", *start, "down", "move", *middle, "move", *end, "up")

    def keys(self, *names):
        """Key presses as xdotool names them ("ctrl+l", "Return"), typed with wtype."""
        argv = []
        for name in names:
            *modifiers, key = name.split("+")
            for modifier in modifiers:
                argv += ["-M", {"ctrl": "ctrl", "alt": "alt", "shift": "shift", "super": "logo"}[modifier.lower()]]
            argv += ["-k", key]
            for modifier in reversed(modifiers):
                argv += ["-m", {"ctrl": "ctrl", "alt": "alt", "shift": "shift", "super": "logo"}[modifier.lower()]]
            argv += ["-s", "30"]
        self.wtype(*argv)

    def wtype(self, *args):
        """wtype gives each run a keyboard of its own, whose keymap the program takes in
        with the first key: a Shift pressed alone goes first, so that no key counts
        before the program has the map."""
        subprocess.run(["wtype", "-k", "Shift_L", "-s", "100", *args], env=self.base_env(), check=True,
                       timeout=60)

    # --- reading the program -----------------------------------------------------------

    def accessible_tree(self, tries=5):
        """The program's accessible objects, depth first; read again when an object
        went away while it was read."""
        for _ in range(tries):
            out = subprocess.run([SYSTEM_PYTHON, str(HERE.parent / "e2e_native" / "atspi_tree.py"), APP_ID],
                                 env=self.base_env(), capture_output=True, timeout=30)
            if out.returncode == 0:
                return json.loads(out.stdout)
        raise AssertionError("atspi_tree.py failed: " + out.stderr.decode(errors="replace"))


class SwayTestCase(PosixPaths, unittest.TestCase):
    """Gives each test a fresh sway desktop with the program running on it, and the
    program driver of the shared scenarios (e2e_shared/scenarios.py), in the pixels of
    the output the main window is on."""

    outputs = (Output(1280, 1024),)
    focused = 0  # the output the program starts on

    def setUp(self):
        self.desktop = SwayDesktop(self.outputs, self.focused)
        self.addCleanup(self.desktop.close)
        self.main_window = self.desktop.start()
        self.output = self.outputs[self.focused]
        self.output_left = sum(o.logical[0] for o in self.outputs[:self.focused])

    # --- on the program's output, in its pixels -----------------------------------------

    def layout_point(self, point):
        """A point of the output's pixels in the layout's logical pixels, where the
        pointer goes: the logical pixel whose pixels hold it."""
        scale = self.output.scale
        return (self.output_left + int(point[0] / scale), int(point[1] / scale))

    def screen_pixel(self, x, y):
        return output_picture_pixel(self.focused)(x, y)

    def accessible(self, role, name=None, timeout=15):
        def find():
            return next((n for n in self.desktop.accessible_tree()
                         if n["role"] == role and (name is None or n["name"] == name)), None)
        return wait_for(find, timeout, 0.1, f"{role} {name!r}")

    def press_button(self, name):
        node = self.accessible("push button", name)
        x, y = self.surface_origin(node)
        ex, ey, ew, eh = node["extents"]
        self.desktop.click_at(x + ex + ew // 2, y + ey + eh // 2)

    def surface_origin(self, node):
        """Where the surface of the window an accessible object is in lies on the
        layout: GTK places objects on their window's surface, shadows included, where
        sway places the window without them. The window is the one with its top-level
        object's title, the focused one where several have it (the main window and a
        box)."""
        tree = self.desktop.accessible_tree()
        index = next(i for i, n in enumerate(tree) if n["role"] == node["role"] and n["name"] == node["name"]
                     and n["extents"] == node["extents"])
        top = next(n for n in reversed(tree[:index + 1]) if n["depth"] == 1)
        # A box is named after its kind ("Error"), not its title.
        title = None if top["role"] == "alert" else top["name"] or "Orbalise"

        def window():
            found = self.desktop.windows(title)
            return found[0] if len(found) == 1 else (self.desktop.windows(title, focused=True) or [None])[0]
        x, y, width, height = wait_for(window, 15, 0.05, f"the window of {node['name']!r}")
        return x - (top["extents"][2] - width) // 2, y - (top["extents"][3] - height) // 2

    # --- the driver of the shared scenarios ------------------------------------------

    def choose_folder(self, path):
        """Picks `path` in GTK's chooser as a person would: typing it. On a busy machine
        GTK may take the keyboard only after the first keys, and the chooser then stays
        open or picks another folder: the person looks at the label and chooses again."""
        def chosen():
            self.press_button("Choisir le dossier")
            self.desktop.wait_window(CHOOSER_TITLE, focused=True)
            time.sleep(0.5)  # sway gave it the keyboard; GTK takes a moment to hold it
            # A "/" typed into the chooser opens its location, which the rest fills in.
            self.desktop.wtype("-d", "10", str(path) + "/")
            self.press_button("Choisir")
            try:
                self.desktop.wait_gone(CHOOSER_TITLE)
            except AssertionError:
                self.press_button("Annuler")
                self.desktop.wait_gone(CHOOSER_TITLE)
                return False
            try:
                self.wait_label("Dossier : ", f"Dossier : {path}", timeout=5)
                return True
            except AssertionError:
                return False
        wait_for(chosen, 120, 0.1, f"the folder {path} chosen")

    def open_folder_chooser(self):
        self.press_button("Choisir le dossier")
        self.desktop.wait_window(CHOOSER_TITLE, focused=True)

    def cancel_folder_chooser(self):
        self.press_button("Annuler")
        self.desktop.wait_gone(CHOOSER_TITLE)

    def overlay(self):
        return [n for n in self.desktop.accessible_tree()
                if n["role"] == "frame" and n["name"] == "" and "showing" in n["states"]]

    def open_overlay(self):
        self.press_button("Sélectionner la zone")
        return wait_for(self.overlay, 15, 0.05, "the zone overlay")[0]

    def overlay_is_up(self):
        return bool(self.overlay())

    def drag(self, start, end, button=1):
        self.desktop.drag(self.layout_point(start), self.layout_point(end))

    def keys(self, *names):
        self.desktop.keys(*names)

    def select_zone(self, left, top, right, bottom):
        self.open_overlay()
        self.drag((left, top), (right, bottom))
        wait_for(lambda: not self.overlay(), 15, 0.05, "the zone overlay to close")
        self.wait_label("Zone : ", f"Zone : ({left},{top})-({right},{bottom})")

    def snapshot(self):
        self.press_button("Prendre un cliché")

    def automatic_ticked(self):
        return "checked" in self.accessible("check box", AUTOMATIC)["states"]

    def click_automatic(self):
        node = self.accessible("check box", AUTOMATIC)
        x, y = self.surface_origin(node)
        left, top, width, height = node["extents"]
        self.desktop.click_at(x + left + width // 2, y + top + height // 2)

    def create_pdf(self):
        self.press_button("Créer le PDF")

    def label(self, prefix):
        return next(n["name"] for n in self.desktop.accessible_tree()
                    if n["role"] == "label" and n["name"].startswith(prefix))

    def wait_label(self, prefix, text, timeout=15):
        wait_for(lambda: any(n["role"] == "label" and n["name"] == text for n in self.desktop.accessible_tree()),
                 timeout, 0.1, f"label {text!r}")

    def message_boxes(self):
        """(title, text) of each message box up: an alert of the program's, whose
        title GTK draws inside it on Wayland, above the text."""
        tree = self.desktop.accessible_tree()
        boxes = []
        for i, node in enumerate(tree):
            if node["role"] == "alert":
                inside = itertools.takewhile(lambda n: n["depth"] > node["depth"], tree[i + 1:])
                labels = [n["name"] for n in inside if n["role"] == "label" and n["name"]]
                boxes.append((labels[0], labels[1]) if len(labels) > 1 else ("", "".join(labels)))
        return boxes

    def dismiss_box(self, starting):
        box = wait_for(lambda: next((b for b in self.message_boxes() if b[1].startswith(starting)), None), 15, 0.1,
                       f"a box saying {starting!r}")
        self.press_button("OK")
        wait_for(lambda: not any(b[1].startswith(starting) for b in self.message_boxes()), 15, 0.1,
                 "the box to close")
        return box

    def temporary_folder(self):
        return self.desktop.temporary
