"""A private GNOME compositor for the tests: mutter, headless, with one virtual monitor at
the scale and turn a test asks for, on a session D-Bus of its own, in a scratch folder with its
own runtime folder. Everything started is stopped by process id."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e_shared"))

from servers import stop  # noqa: E402
from sway import start_session_bus, stop_bus_services  # noqa: E402
from waiting import wait_for  # noqa: E402

WAYLAND_DISPLAY = "wayland-orbalise"


# Mutter scales by fractions only with its framebuffers scaled, an experimental
# feature; whole scales without it lay monitors out in pixels, GNOME's default.
FRACTIONAL_SCALING = "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n"


def apply_monitor_layout(bus, scale, transform):
    """Puts the virtual monitor at `scale`, turned by `transform` (the display
    configuration's: 1 for a quarter turn), through mutter's display configuration, as
    GNOME's settings do, for as long as mutter runs."""
    connection = Gio.DBusConnection.new_for_address_sync(
        bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        def call(method, args=None):
            return connection.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                        "org.gnome.Mutter.DisplayConfig", method, args, None, 0, 10000, None).unpack()

        def bus_has(name):
            return connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, 10000, None).unpack()[0]
        wait_for(lambda: bus_has("org.gnome.Mutter.DisplayConfig"), 30, 0.1, "mutter's display configuration")
        serial, monitors, _, _ = call("GetCurrentState")
        (connector, *_), modes, _ = monitors[0]
        mode, *_, scales, _ = next(m for m in modes if m[-1].get("is-current"))
        # Mutter takes only a scale it lists, which may differ from the one asked for in
        # its last digits.
        listed = min(scales, key=lambda s: abs(s - scale))
        if abs(listed - scale) > 1e-3:
            raise AssertionError(f"mutter offers no scale {scale} for {mode}, only {scales}")
        temporary = 1
        call("ApplyMonitorsConfig", GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (
            serial, temporary, [(0, 0, listed, transform, True, [(connector, mode, {})])], {})))
    finally:
        connection.close_sync(None)


class MutterTestCase(unittest.TestCase):
    monitor = (1280, 1024)  # its mode, in pixels
    scale = 1
    transform = 0  # the display configuration's: 1 to 3 turn it by quarters

    @property
    def shown(self):
        """The monitor's size in pixels as it is shown."""
        return tuple(reversed(self.monitor)) if self.transform % 2 else self.monitor

    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="orbalise-mutter-"))
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.home = self.scratch / "home"
        self.home.mkdir()
        self.processes = []
        self.addCleanup(self.stop_all)
        self.runtime = self.scratch / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.bus = start_session_bus(self.runtime, self.spawn)
        # Fewer of mutter's animations, during which a click lands on a shrunken window
        # at another place than aimed.
        settings = self.scratch / "config" / "glib-2.0" / "settings"
        settings.mkdir(parents=True)
        (settings / "keyfile").write_text("[org/gnome/desktop/interface]\nenable-animations=false\n" +
                                          (FRACTIONAL_SCALING if self.scale != int(self.scale) else ""))
        self.spawn(["mutter", "--headless", "--wayland", "--no-x11", f"--wayland-display={WAYLAND_DISPLAY}",
                    "--virtual-monitor", "{}x{}".format(*self.monitor)])
        wait_for((self.runtime / WAYLAND_DISPLAY).exists, 60, 0.1, "mutter's socket")
        if self.scale != 1 or self.transform:
            apply_monitor_layout(self.bus, self.scale, self.transform)

    def env(self):
        return {"PATH": os.environ["PATH"], "HOME": str(self.home), "XDG_RUNTIME_DIR": str(self.runtime),
                "DBUS_SESSION_BUS_ADDRESS": self.bus, "WAYLAND_DISPLAY": WAYLAND_DISPLAY,
                "XDG_SESSION_TYPE": "wayland", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                "XDG_CONFIG_HOME": str(self.scratch / "config"), "GSETTINGS_BACKEND": "keyfile"}

    def spawn(self, argv, **kwargs):
        env = self.env() if hasattr(self, "bus") else {"PATH": os.environ["PATH"], "HOME": str(self.home)}
        process = subprocess.Popen(argv, env=env, stdin=kwargs.pop("stdin", subprocess.DEVNULL),
                                   stdout=kwargs.pop("stdout", subprocess.DEVNULL), stderr=kwargs.pop("stderr", subprocess.DEVNULL), start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop_all(self):
        if hasattr(self, "bus"):
            stop_bus_services(self.bus, self.processes)
        for process in reversed(self.processes):
            stop(process)
        self.unmount_left_behind()

    def unmount_left_behind(self):
        """The document portal, which the bus starts for the other portals, mounts its
        FUSE file system in the test's home and leaves it mounted once it is stopped: the
        machine would keep a dead mount for every test, and the home could not be removed."""
        prefix = str(self.scratch) + "/"
        with open("/proc/self/mounts", encoding="utf-8") as mounts:
            points = [line.split()[1] for line in mounts if line.split()[1].startswith(prefix)]
        for point in sorted(points, reverse=True):
            subprocess.run(["umount", "--lazy", point], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=30, check=False)
