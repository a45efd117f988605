"""Where the Wayland compositor offers no way of reading the screen that the program
knows, it refuses to start and says why, rather than write black pictures: here
GNOME's compositor alone (mutter, headless), with no desktop portal to hand its screen
out."""
import json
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

PROGRAM = Path(os.environ["ORBALISE_NATIVE_PROGRAM"])
REFUSAL = ("Orbalise ne peut pas lire l\u2019écran de ce bureau Wayland : le compositeur n\u2019offre pas la "
           "capture d\u2019écran des compositeurs wlroots (zwlr_screencopy_manager_v1), et aucun portail de bureau "
           "ne partage l\u2019écran (org.freedesktop.portal.ScreenCast). Ouvrez une session X11 ou un bureau qui "
           "offre l\u2019un ou l\u2019autre (sway, GNOME, KDE Plasma, Hyprland\u2026) pour prendre des clichés.")


class NoCaptureProtocol(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="orbalise-mutter-"))
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.processes = []
        self.addCleanup(self.stop_all)
        self.runtime = self.scratch / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.bus = start_session_bus(self.runtime, self.spawn)
        self.spawn(["mutter", "--headless", "--wayland", "--no-x11", "--wayland-display=wayland-orbalise",
                    "--virtual-monitor", "1280x1024"])
        socket = self.runtime / "wayland-orbalise"
        wait_for(socket.exists, 60, 0.1, "mutter's socket")

    def env(self):
        return {"PATH": os.environ["PATH"], "HOME": str(self.scratch), "XDG_RUNTIME_DIR": str(self.runtime),
                "DBUS_SESSION_BUS_ADDRESS": self.bus, "WAYLAND_DISPLAY": "wayland-orbalise",
                "XDG_SESSION_TYPE": "wayland", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}

    def spawn(self, argv, **kwargs):
        env = self.env() if hasattr(self, "bus") else {"PATH": os.environ["PATH"], "HOME": str(self.scratch)}
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL), start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop_all(self):
        if hasattr(self, "bus"):
            stop_bus_services(self.bus, self.processes)
        for process in reversed(self.processes):
            stop(process)

    def boxes(self):
        """The texts of the program's boxes, read through AT-SPI."""
        out = subprocess.run(["/usr/bin/python3", str(HERE.parent / "e2e_native" / "atspi_tree.py"), PROGRAM.name],
                             env=self.env(), capture_output=True, timeout=30)
        tree = json.loads(out.stdout) if out.returncode == 0 else []
        return [n["name"] for n in tree if n["role"] == "label" and n["name"].startswith("Orbalise ne peut")]

    def test_the_program_says_why_it_cannot_read_the_screen_and_stops(self):
        log = self.scratch / "orbalise.log"
        with open(log, "wb") as out:
            program = self.spawn([str(PROGRAM)], stdout=out, stderr=subprocess.STDOUT)
        # Said on the error stream, and in a box that waits for the person.
        wait_for(lambda: REFUSAL in log.read_text(errors="replace"), 30, 0.1, "the refusal on the error stream")
        self.assertEqual(wait_for(self.boxes, 30, 0.2, "the refusal's box"), [REFUSAL])
        self.assertIsNone(program.poll())  # until it is dismissed


if __name__ == "__main__":
    unittest.main()
