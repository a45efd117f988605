"""A private GNOME compositor for the tests: mutter, headless, with one virtual monitor,
on a session D-Bus of its own, in a scratch folder with its own runtime folder.
Everything started is stopped by process id."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e_shared"))

from servers import stop  # noqa: E402
from sway import start_session_bus, stop_bus_services  # noqa: E402
from waiting import wait_for  # noqa: E402

WAYLAND_DISPLAY = "wayland-orbalise"


class MutterTestCase(unittest.TestCase):
    monitor = (1280, 1024)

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
        (settings / "keyfile").write_text("[org/gnome/desktop/interface]\nenable-animations=false\n")
        self.spawn(["mutter", "--headless", "--wayland", "--no-x11", f"--wayland-display={WAYLAND_DISPLAY}",
                    "--virtual-monitor", "{}x{}".format(*self.monitor)])
        wait_for((self.runtime / WAYLAND_DISPLAY).exists, 60, 0.1, "mutter's socket")

    def env(self):
        return {"PATH": os.environ["PATH"], "HOME": str(self.home), "XDG_RUNTIME_DIR": str(self.runtime),
                "DBUS_SESSION_BUS_ADDRESS": self.bus, "WAYLAND_DISPLAY": WAYLAND_DISPLAY,
                "XDG_SESSION_TYPE": "wayland", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                "XDG_CONFIG_HOME": str(self.scratch / "config"), "GSETTINGS_BACKEND": "keyfile"}

    def spawn(self, argv, **kwargs):
        env = self.env() if hasattr(self, "bus") else {"PATH": os.environ["PATH"], "HOME": str(self.home)}
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL), start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop_all(self):
        if hasattr(self, "bus"):
            stop_bus_services(self.bus, self.processes)
        for process in reversed(self.processes):
            stop(process)
