"""Automatic snapshots ("Cliché automatique") on a wlroots compositor, with the scenarios
that the Windows program and the native program on X11 pass (e2e_shared/scenarios.py):
the slides are another Wayland client's window over the zone, read through the
compositor's capture. One sway serves every case; each case starts the program anew."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))

from scenarios import AutomaticSnapshotScenarios  # noqa: E402
from servers import stop  # noqa: E402
from sway import SwayDesktop, SwayTestCase  # noqa: E402
from wayland_slides import WaylandSlideShow  # noqa: E402


class AutomaticSnapshots(AutomaticSnapshotScenarios, SwayTestCase):

    @classmethod
    def setUpClass(cls):
        cls.shared_desktop = SwayDesktop(cls.outputs, cls.focused)
        cls.addClassCleanup(cls.shared_desktop.close)

    def setUp(self):
        self.desktop = self.shared_desktop
        self.main_window = self.desktop.start()
        self.addCleanup(self.close_program)
        self.output = self.outputs[self.focused]
        self.output_left = 0

    def close_program(self):
        stop(self.desktop.program)
        self.desktop.wait_gone("Orbalise")

    def slide_show(self, zone):
        return WaylandSlideShow(self.desktop, zone)

    def press_shortcut(self):
        """`orbalise --snapshot`, which the desktop runs for the shortcut's keys."""
        command = self.desktop.launch("--snapshot")
        self.assertEqual(command.wait(timeout=30), 0, self.desktop.output_of(command))


if __name__ == "__main__":
    unittest.main()
