"""Two monitors, on Xorg's dummy driver with Openbox as the window manager: the overlay
comes up on the monitor of the main window, the zone is labelled in the root window's
pixels, and the snapshot holds that monitor's pixels, wherever the monitor lies."""
import unittest

from desktop import Desktop, dimmed, needs_root, picture_pixel, wait_for
from mouse import drag
from scenarios import Waiting
import xorg_dummy


# Where the second monitor (1024 × 768) lies beside the primary one (1280 × 1024), on
# which of the two the main window is when the zone is chosen, and a drag on that
# monitor that runs past its edge onto the other one; the zone ends at the edge.
CASES = [
    # The second monitor's origin is (1280, 0); the window is dragged there.
    ("right", "second", (1580, 200), (1100, 900), (1280, 200, 1580, 768)),
    # The second monitor takes (0, 0) and the primary one moves down to (0, 768); the
    # window stays on the primary one, where the program centres it.
    ("above", "primary", (300, 1000), (100, 500), (100, 768, 300, 1000)),
    # The second monitor takes (0, 0) and the primary one moves right to (1024, 0);
    # the window is dragged onto the second.
    ("left", "second", (700, 300), (1200, 100), (700, 100, 1024, 300)),
]


@needs_root("Xorg with the dummy driver")
class TwoMonitors(Waiting, unittest.TestCase):
    def test_overlay_zone_and_snapshot_on_the_monitor_of_the_main_window(self):
        for side, window_on, start, end, zone in CASES:
            with self.subTest(second_monitor=side, window_on=window_on):
                self.desktop = Desktop(monitors=xorg_dummy.layout(side), window_manager=True)
                try:
                    self.check_case(side, window_on, start, end, zone)
                finally:
                    self.desktop.close()

    def check_case(self, side, window_on, start, end, zone):
        d = self.desktop
        primary, second = xorg_dummy.layout(side)
        monitor = primary if window_on == "primary" else second
        mx, my, mw, mh = monitor
        # What the toolkit sees: both monitors where the configuration puts them.
        self.assertEqual(d.toolkit_monitors(), [primary, second])

        main = d.start()
        x, y, width, height = d.geometry(main)
        # Centred on the primary monitor (under the window manager's title bar).
        px, py, pw, ph = primary
        self.assertLessEqual(abs(x + width // 2 - (px + pw // 2)), 2)
        self.assertLessEqual(abs(y + height // 2 - (py + ph // 2)), 30)
        folder = d.choose_new_folder()
        if window_on == "second":
            # Into the monitor's bottom right corner, away from the zone.
            d.move_by_title_bar(main, (mx + mw - width - 20, my + mh - height - 20))
        d.paint_root_picture()

        d.press_button("Sélectionner la zone")
        overlay = d.wait_overlay()
        self.assertEqual(overlay["extents"], list(monitor))
        windows = [w for w in d.program_windows() if w != main]
        self.assertEqual([d.geometry(w) for w in windows], [monitor])  # as the X server has it
        # Without a compositing manager the overlay shows the program's copy of that
        # monitor, dimmed: the picture of the monitor's own pixels.
        wait_for(lambda: all(abs(a - b) <= 1 for row_y, row in enumerate(d.screen_pixels(mx, my, 40, 30))
                             for row_x, pixel in enumerate(row)
                             for a, b in zip(pixel, dimmed(picture_pixel(mx + row_x, my + row_y)))),
                 what="the monitor's picture dimmed under the overlay")
        drag(d, start, end)
        d.wait_overlay_gone()
        left, top, right, bottom = zone
        d.wait_label(f"Zone : ({left},{top})-({right},{bottom})")

        d.press_button("Prendre un cliché")
        self.assert_snapshot(folder / "Capture1.png", zone)
        d.wait_label("Cliché n°1")


@needs_root("Xorg with the dummy driver")
class ZoneBetweenMonitors(Waiting, unittest.TestCase):
    """A zone on the bottom of the primary monitor (1280 × 1024); then the monitors swap
    places, as a person rearranges them in the display settings: the smaller one
    (1024 × 768) comes to (0, 0), and the zone lies below it, where the root window has
    pixels but no monitor shows them. The snapshot is refused until the zone is chosen
    again."""
    ZONE = (100, 900, 300, 1000)

    def test_snapshot_is_refused_with_a_message_and_writes_nothing(self):
        d = self.desktop = Desktop(monitors=xorg_dummy.layout("right"))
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
