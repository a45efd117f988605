"""The native program on a private headless mutter, driven as a person would: the
pointer through mutter's remote desktop (no input device exists), the program's window
and boxes through AT-SPI, and its snapshots read back; PipeWire and WirePlumber run for
the desktop portal, which each suite starts with the backend it needs."""
import json
import os
import subprocess
import time
from pathlib import Path

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from mutter import HERE, MutterTestCase  # noqa: E402
from picture import decode_png, first_difference, zone_rgb  # noqa: E402
from sway import APP_ID  # noqa: E402
from waiting import wait_for  # noqa: E402

PROGRAM = Path(os.environ["ORBALISE_NATIVE_PROGRAM"])
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, with pyatspi and GTK's bindings
WIDTH, HEIGHT = 800, 600  # the monitor's logical size, its pixels at scale 1
ZONE = (570, 430, 770, 580)  # in the monitor's pixels, clear of the program's window at the top left
BTN_LEFT = 0x110


class MutterProgramTestCase(MutterTestCase):
    monitor = (WIDTH, HEIGHT)
    layout = (WIDTH, HEIGHT)  # the monitor's size as shown, in its windows' logical pixels

    def setUp(self):
        super().setUp()
        self.connection = Gio.DBusConnection.new_for_address_sync(
            self.bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.addCleanup(self.connection.close_sync, None)
        self.pipewire = self.spawn(["pipewire"])
        wait_for((self.runtime / "pipewire-0").exists, 30, 0.1, "PipeWire's socket")
        self.spawn(["wireplumber"])

    def env(self):
        return dict(super().env(), XDG_CURRENT_DESKTOP="GNOME", GDK_BACKEND="wayland",
                    XDG_DATA_HOME=str(self.scratch / "data"),
                    XDG_STATE_HOME=str(self.scratch / "state"))

    def has_name(self, name):
        answer = self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, 5000, None)
        return answer.unpack()[0]

    def start_desktop_portal(self):
        self.spawn(["/usr/libexec/xdg-desktop-portal"])
        wait_for(lambda: self.has_name("org.freedesktop.portal.Desktop"), 30, 0.1, "the desktop portal")

    # --- input, through mutter's remote desktop (no input device exists) ---------------

    def remote_pointer(self):
        """Mutter's remote desktop, whose pointer goes to a place of a monitor that one of
        its own screen casts records."""
        def call(name, path, interface, method, args=None):
            return self.connection.call_sync(name, path, interface, method, args, None, 0, 10000, None).unpack()
        desktop = ("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop")
        session = call(*desktop, "CreateSession")[0]
        session_id = call(desktop[0], session, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.gnome.Mutter.RemoteDesktop.Session", "SessionId")))[0]
        cast = call("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast",
                    "CreateSession", GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)))[0]
        self.stream = call("org.gnome.Mutter.ScreenCast", cast, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                           GLib.Variant("(sa{sv})", ("", {})))[0]

        def pointer(method, *args):
            signature = "(" + "".join(a[0] for a in args) + ")" if args else None
            call(desktop[0], session, "org.gnome.Mutter.RemoteDesktop.Session", method,
                 GLib.Variant(signature, tuple(a[1] for a in args)) if args else None)
        pointer("Start")  # ends with mutter
        return pointer

    def move_to(self, x, y):
        self.pointer("NotifyPointerMotionAbsolute", ("s", self.stream), ("d", x + 0.5), ("d", y + 0.5))
        time.sleep(0.05)

    def drag(self, start, end):
        self.move_to(*start)
        time.sleep(0.3)
        self.pointer("NotifyPointerButton", ("i", BTN_LEFT), ("b", True))
        time.sleep(0.3)
        for step in (1, 2, 3, 4):
            self.move_to(start[0] + (end[0] - start[0]) * step // 4, start[1] + (end[1] - start[1]) * step // 4)
        self.pointer("NotifyPointerButton", ("i", BTN_LEFT), ("b", False))

    # --- the program and the dialog, through AT-SPI ------------------------------------

    def act(self, *args, wait=True):
        command = [SYSTEM_PYTHON, str(HERE / "atspi_act.py"), *args]
        if not wait:  # a press that opens a modal loop answers once it ends
            return self.spawn(command)
        return subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=60)

    def tree(self):
        out = subprocess.run([SYSTEM_PYTHON, str(HERE.parent / "e2e_native" / "atspi_tree.py"), APP_ID],
                             env=self.env(), capture_output=True, timeout=30)
        return json.loads(out.stdout) if out.returncode == 0 else []

    def wait_label(self, text, timeout=20):
        seen = []

        def shown():
            seen[:] = [n["name"] for n in self.tree() if n["role"] == "label"]
            return text in seen
        try:
            wait_for(shown, timeout, 0.2, f"label {text!r}")
        except AssertionError as error:
            raise AssertionError(f"{error}; the labels: {seen}") from None

    def press(self, name, wait=True):
        def pressed():
            result = self.act("press", APP_ID, "push button", name, wait=wait)
            return result if not wait or result.returncode == 0 else None
        return wait_for(pressed, 20, 0.3, f"the button {name!r}")

    def start_program(self):
        program = self.spawn([str(PROGRAM)])
        self.wait_label("Zone : ")
        return program

    def choose_home_folder(self):
        """The chooser opens in the home folder, which has no folder to pick inside."""
        self.press("Choisir le dossier", wait=False)
        self.press("Choisir")
        self.wait_label(f"Dossier : {self.home}")

    def select_zone(self, start=ZONE[:2], end=ZONE[2:], zone=ZONE):
        """Drags from `start` to `end`, pixels of the monitor (where mutter's remote
        pointer goes at any scale), until Label3 shows `zone`."""
        self.press("Sélectionner la zone", wait=False)
        # Full screen once mutter has configured it so; mutter's map animation (a quarter
        # of a second, later on a busy machine) must be over, or the press lands on the
        # shrunken window at another place than aimed.
        wait_for(lambda: any(n["role"] == "frame" and n["name"] == "" and "showing" in n["states"]
                             and n["extents"][2:] == list(self.layout) for n in self.tree()), 20, 0.1,
                 "the zone overlay over the whole monitor")
        time.sleep(1.5)
        self.drag(start, end)
        self.wait_label("Zone : ({},{})-({},{})".format(*zone))

    def snapshot_command(self):
        command = subprocess.run([str(PROGRAM), "--snapshot"], env=self.env(), capture_output=True, timeout=30)
        self.assertEqual(command.returncode, 0, command.stderr)

    def box_saying(self, text):
        return [n["name"] for n in self.tree() if n["role"] == "label" and text in n["name"]]

    def token_file(self):
        return self.scratch / "state" / "orbalise" / "screencast-restore-token"

    def token_written(self):
        """When the kept token was last written: the program writes the desktop's token
        anew each time the desktop starts sharing, the same token or a new one."""
        try:
            written = self.token_file().stat()
        except FileNotFoundError:
            return None
        return written.st_ino, written.st_mtime_ns

    def wait_shared(self, token_before):
        """Until the desktop's answer has reached the program: on a busy machine it comes
        some time after the dialog closes, and a snapshot before it is refused."""
        wait_for(lambda: self.token_written() not in (None, token_before), 30, 0.1,
                 "the desktop's answer: the monitor shared")

    def assert_snapshot(self, path, zone=ZONE):
        try:
            wait_for(path.exists, 20, 0.1, f"{path.name}")
        except AssertionError as error:
            raise AssertionError(f"{error}; the labels: {[n['name'] for n in self.tree() if n['role'] == 'label']}")
        width, height, rgb = decode_png(path)
        left, top, right, bottom = zone
        self.assertEqual((width, height), (right - left, bottom - top))
        expected = zone_rgb(zone)
        if rgb != expected:
            self.fail(f"{path.name}: pixel {first_difference(rgb, expected, width)} differs from the painted one")
