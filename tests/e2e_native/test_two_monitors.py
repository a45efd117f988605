"""Two monitors, on Xorg's dummy driver with Openbox as the window manager, in every
layout that the Windows program is tested in too (e2e_shared/scenarios.py): the overlay
comes up on the monitor of the main window, the zone is labelled in the root window's
pixels, and the snapshot holds that monitor's pixels, wherever the monitor lies."""
import unittest

from desktop import Desktop, DesktopTestCase, dimmed, needs_root
from scenarios import TwoMonitorScenarios, edges


@needs_root("Xorg with the dummy driver")
class TwoMonitors(TwoMonitorScenarios, DesktopTestCase):
    def setUp(self):
        pass  # each layout starts its own desktop

    def start_desktop(self, monitors):
        self.desktop = Desktop(monitors=monitors, window_manager=True)
        self.main_window = self.desktop.start()

    def program_origin(self, monitors):
        return 0, 0  # GTK's coordinates are the root window's

    def program_monitors(self):
        return [edges(m) for m in self.desktop.toolkit_monitors()]

    def main_window_area(self):
        return edges(self.desktop.geometry(self.main_window))

    def main_window_monitor(self):
        return edges(self.desktop.toolkit_monitor_of(self.main_window))

    def move_main_window(self, by):
        x, y, _, _ = self.desktop.geometry(self.main_window)
        self.desktop.move_by_title_bar(self.main_window, (x + by[0], y + by[1]))

    def paint_picture(self):
        self.desktop.paint_root_picture()

    def overlay_rect(self):
        """As the X server has it, and as the accessibility tree says."""
        windows = [w for w in self.desktop.program_windows() if w != self.main_window]
        self.assertEqual(len(windows), 1, "one overlay")
        place = self.desktop.geometry(windows[0])
        self.assertEqual(tuple(self.desktop.wait_overlay()["extents"]), place)
        return edges(place)

    def shown_under_overlay(self, rgb):
        # Without a compositing manager the overlay shows the program's copy of the
        # monitor, dimmed.
        return dimmed(rgb)


if __name__ == "__main__":
    unittest.main()
