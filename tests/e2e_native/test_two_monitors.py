"""Two monitors, on Xorg's dummy driver with Openbox as the window manager, in every
layout that the Windows program is tested in too (e2e_shared/scenarios.py): the overlay
comes up on the monitor of the main window, the zone is labelled in the root window's
pixels, and the snapshot holds that monitor's pixels, wherever the monitor lies."""
import unittest

from desktop import Desktop, DesktopTestCase, dimmed, needs_root  # puts e2e_shared on the path
import xorg_dummy  # noqa: E402
from scenarios import TwoMonitorScenarios, Waiting, edges  # noqa: E402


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


@needs_root("Xorg with the dummy driver")
class ZoneBetweenMonitors(Waiting, unittest.TestCase):
    """A zone on the bottom of the primary monitor (1280 × 1024); then the monitors swap
    places, as a person rearranges them in the display settings: the smaller one
    (1024 × 768) comes to (0, 0), and the zone lies below it, where the root window has
    pixels but no monitor shows them. The snapshot is refused until the zone is chosen
    again."""
    ZONE = (100, 900, 300, 1000)

    def test_snapshot_is_refused_with_a_message_and_writes_nothing(self):
        d = self.desktop = Desktop(monitors=xorg_dummy.LAYOUTS["right"])
        self.addCleanup(d.close)
        d.start()
        folder = d.choose_new_folder()
        d.paint_root_picture()
        left, top, right, bottom = self.ZONE
        d.select_zone((left, top), (right, bottom))
        d.wait_label(f"Zone : ({left},{top})-({right},{bottom})")
        d.press_button("Prendre un cliché")
        self.assert_snapshot(folder / "Capture1.png", self.ZONE)

        d.xrandr("--output", "DUMMY1", "--pos", "0x0", "--output", "DUMMY0", "--pos", "1024x0")
        self.wait_for(lambda: d.toolkit_monitors() == [(1024, 0, 1280, 1024), (0, 0, 1024, 768)], 15, 0.2,
                      "the new layout")
        d.press_button("Prendre un cliché")
        self.wait_for(lambda: any(node["role"] == "alert" for node in d.accessible_tree()), 15, 0.1, "the error box")
        d.accessible("label", "Impossible de copier la zone de l’écran. Elle n’est plus entièrement sur les moniteurs : "
                              "sélectionnez-la de nouveau.")
        d.press_button("OK")
        self.assertEqual(self.files_in(folder), ["Capture1.png"])


if __name__ == "__main__":
    unittest.main()
