"""Two monitors under Wine, on Xorg's dummy driver (xorg_dummy.py), in every layout that
the native program is tested in too (e2e_shared/scenarios.py). Wine gives the program
the monitors as Windows has them, the primary one at 0,0 and the others around it,
negative left of and above it, on an X root window that has no negative coordinates;
the scenarios hold the program to that mapping. No window manager runs: Wine draws the
title bar by which the main window is dragged."""
import os
import unittest

import shared_path  # noqa: F401  (before the shared modules)
import root_picture
from harness import Desktop
from picture import picture
from scenarios import TwoMonitorScenarios
from test_snapshot import SnapshotTestCase


@unittest.skipUnless(os.geteuid() == 0, "Xorg with the dummy driver needs root")
class TwoMonitorTest(TwoMonitorScenarios, SnapshotTestCase):
    def setUp(self):
        self.make_captures_folder()  # each layout starts its own desktop

    def start_desktop(self, monitors):
        self.desktop = Desktop(monitors=monitors)
        self.main = self.desktop.start()

    def program_origin(self, monitors):
        return monitors[0][:2]  # Windows keeps the primary monitor at 0,0

    def program_monitors(self):
        """EnumDisplayMonitors' monitors, the primary one (MONITORINFOF_PRIMARY) first."""
        monitors = sorted(self.desktop.probe("monitors"), key=lambda m: not m["primary"])
        return [tuple(m["rect"]) for m in monitors]

    def main_window_area(self):
        left, top, right, bottom = self.current_main()["rect"]
        return (*self.desktop.root_point(left, top), *self.desktop.root_point(right, bottom))

    def main_window_monitor(self):
        return tuple(self.current_main()["monitor"])  # MonitorFromWindow's

    def move_main_window(self, by):
        self.main = self.desktop.move_by_title_bar(self.current_main(), by)

    def paint_picture(self):
        root_picture.paint_root(self.desktop.display, picture(*self.desktop.size))

    def overlay_rect(self):
        overlay = self.overlay()
        self.assertEqual(overlay["monitor"], overlay["rect"])  # MonitorFromWindow agrees
        return tuple(overlay["rect"])

    def shown_under_overlay(self, rgb):
        # Without a compositing manager, X shows a layered window without its opacity:
        # the overlay's black, opaque.
        return (0, 0, 0)


if __name__ == "__main__":
    unittest.main()
