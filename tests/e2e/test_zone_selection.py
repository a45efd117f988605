"""The zone command on the real program under Wine: the overlay, the rubber band and
the zone label, driven with the mouse and keyboard."""
import subprocess
import time
import unittest

import shared_path  # noqa: F401  (before the shared modules)
from harness import DesktopTestCase, HEIGHT, WIDTH, wait_for
from mouse import drag
from scenarios import ZoneScenarios

WS_EX_TOPMOST, WS_EX_LAYERED = 0x8, 0x80000
WS_POPUP, WS_CAPTION = 0x80000000, 0x00C00000


class ZoneSelection:
    def open_overlay(self):
        self.desktop.click(self.desktop.child(self.main, "Sélectionner la zone"))
        return wait_for(self.overlay, 20, 0.3, "the overlay")

    def overlay(self):
        for w in self.desktop.windows():
            if w["class"] == "OrbaliseForm" and w["text"] == "" and w["visible"]:
                return w
        return None

    def drag(self, start, end, button=1):
        drag(self.desktop, start, end, button)

    def overlay_is_up(self):
        return self.overlay() is not None

    def keys(self, *names):
        self.desktop.keys(*names)

    def label(self, prefix):
        """The text of the main window's label that starts with prefix."""
        main = self.desktop.find_window("Orbalise", "OrbaliseForm")
        return next(c["text"] for c in main["children"] if c["text"].startswith(prefix))

    def wait_label(self, prefix, text):
        return wait_for(lambda: self.label(prefix) == text, 20, 0.3, f"the label {text!r}")

    def wait_zone_label(self, text):
        return self.wait_label("Zone : ", text)


class ZoneSelectionTest(ZoneScenarios, DesktopTestCase, ZoneSelection):
    """With the scenarios that the native program passes too (e2e_shared/scenarios.py)."""

    def test_overlay_covers_the_monitor_top_most_dimmed_and_blocks_the_main_window(self):
        overlay = self.open_overlay()
        self.assertEqual(overlay["rect"], [0, 0, WIDTH, HEIGHT])
        self.assertEqual(overlay["client"], [0, 0, WIDTH, HEIGHT])
        self.assertTrue(overlay["exstyle"] & WS_EX_TOPMOST)
        self.assertTrue(overlay["exstyle"] & WS_EX_LAYERED)
        self.assertEqual(overlay["alpha"], 100)
        self.assertTrue(overlay["style"] & WS_POPUP)
        self.assertFalse(overlay["style"] & WS_CAPTION)
        self.assertFalse(self.desktop.find_window("Orbalise", "OrbaliseForm")["enabled"])
        self.drag((10, 10), (20, 20))
        wait_for(lambda: self.overlay() is None, 20, 0.3, "the overlay to close")
        self.assertTrue(self.desktop.find_window("Orbalise", "OrbaliseForm")["enabled"])

    def test_rubber_band_follows_the_mouse_in_red(self):
        self.open_overlay()
        d = self.desktop
        d.xdotool("mousemove", "--sync", 200, 150)
        d.xdotool("mousedown", 1)
        d.xdotool("mousemove", "--sync", 300, 220)
        d.xdotool("mousemove", "--sync", 400, 350)
        time.sleep(0.5)
        shot = d.screenshot(d.scratch / "band.png")
        d.xdotool("mouseup", 1)
        self.wait_zone_label("Zone : (200,150)-(400,350)")

        def pixel(x, y):
            out = subprocess.run(["convert", str(shot), "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                                 capture_output=True, text=True, check=True).stdout
            r, g, b = out.splitlines()[1].split("(")[1].split(")")[0].split(",")[:3]
            return int(float(r)), int(float(g)), int(float(b))

        def red(p):
            return p[0] > 2 * max(p[1], p[2]) + 40

        # The band's edges, where the mouse is, are red; inside and outside are not.
        for edge in [(300, 150), (200, 250), (300, 348), (398, 250)]:
            self.assertTrue(red(pixel(*edge)), f"{edge}: {pixel(*edge)}")
        for off in [(300, 250), (300, 140), (410, 250), (190, 250)]:
            self.assertFalse(red(pixel(*off)), f"{off}: {pixel(*off)}")


class HighDpiZoneTest(DesktopTestCase, ZoneSelection):
    dpi = 144

    def test_zone_is_the_dragged_area_in_physical_pixels(self):
        self.open_overlay()
        self.drag((150, 120), (333, 277))
        self.wait_zone_label("Zone : (150,120)-(333,277)")


if __name__ == "__main__":
    unittest.main()
