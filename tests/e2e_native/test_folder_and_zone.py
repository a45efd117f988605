"""The folder chooser and the zone overlay, driven as a person would."""
import unittest

from desktop import CHOOSER_TITLE, HEIGHT, WIDTH, DesktopTestCase, dimmed, picture_pixel, wait_for
from scenarios import ZoneScenarios


class FolderChooser(DesktopTestCase):
    def test_chosen_folder_is_shown_with_its_full_path(self):
        folder = self.desktop.scratch / "Clichés d’été"
        folder.mkdir()
        self.desktop.choose_folder(folder)
        self.desktop.wait_label(f"Dossier : {folder}")

    def test_cancel_keeps_the_folder_chosen_before(self):
        folder = self.desktop.scratch / "premier"
        folder.mkdir()
        self.desktop.choose_folder(folder)
        self.desktop.wait_label(f"Dossier : {folder}")
        self.desktop.press_button("Choisir le dossier")
        self.desktop.wait_window(CHOOSER_TITLE)
        self.desktop.keys("Escape")
        self.desktop.wait_gone(CHOOSER_TITLE)
        self.assertEqual(self.desktop.label_starting("Dossier"), f"Dossier : {folder}")

    def test_chooser_is_modal_on_the_main_window(self):
        self.desktop.press_button("Choisir le dossier")
        dialog = self.desktop.x.create_resource_object("window", self.desktop.wait_window(CHOOSER_TITLE))
        self.assertEqual(dialog.get_wm_transient_for().id, self.main_window)
        state = dialog.get_full_property(self.desktop.x.intern_atom("_NET_WM_STATE"), 0)
        self.assertIn(self.desktop.x.intern_atom("_NET_WM_STATE_MODAL"), state.value)
        self.desktop.keys("Escape")
        self.desktop.wait_gone(CHOOSER_TITLE)


def blended(colour, over, alpha=100):
    """colour painted at alpha/255 over another."""
    return tuple(round((c * alpha + o * (255 - alpha)) / 255) for c, o in zip(colour, over))


RED = (255, 0, 0)


class ZoneOverlay(ZoneScenarios, DesktopTestCase):
    """With the scenarios that the Windows program passes too (e2e_shared/scenarios.py)."""

    def test_overlay_covers_the_monitor_with_the_screen_dimmed_below(self):
        self.desktop.paint_root_picture()
        self.desktop.press_button("Sélectionner la zone")
        overlay = self.desktop.wait_overlay()
        self.assertEqual(overlay["extents"], [0, 0, WIDTH, HEIGHT])
        # The picture shows through, dimmed at 100/255: by the program's own copy of the
        # screen, or by the compositing manager.
        def dimmed_rows():
            rows = self.desktop.screen_pixels(10, 20, 40, 30)
            return all(all(abs(a - b) <= 1 for a, b in zip(pixel, dimmed(picture_pixel(10 + x, 20 + y))))
                       for y, row in enumerate(rows) for x, pixel in enumerate(row))
        wait_for(dimmed_rows, what="the screen to show dimmed through the overlay")
        self.drag((50, 50), (60, 60))
        self.desktop.wait_overlay_gone()

    def test_rubber_band_is_red_over_the_dimmed_screen_while_dragging(self):
        self.desktop.paint_root_picture()
        self.open_overlay()
        left, top, right, bottom = 200, 150, 400, 350
        self.desktop.xdotool("mousemove", "--sync", left, top, "mousedown", 1)
        self.desktop.xdotool("mousemove", "--sync", 300, 220)
        self.desktop.xdotool("mousemove", "--sync", right, bottom)
        # The band is two pixels wide inside the dragged rectangle, its pen red, painted
        # with the overlay's opacity like the black around it; a screenshot of the
        # region around it, as the X server has it, shows exactly that.
        area = (left - 10, top - 10, right - left + 20, bottom - top + 20)

        def expected(x, y):
            inside = left <= x < right and top <= y < bottom
            on_band = inside and not (left + 2 <= x < right - 2 and top + 2 <= y < bottom - 2)
            return blended(RED, picture_pixel(x, y)) if on_band else dimmed(picture_pixel(x, y))

        def mismatches():
            rows = self.desktop.screen_pixels(*area)
            return [(area[0] + x, area[1] + y, pixel) for y, row in enumerate(rows) for x, pixel in enumerate(row)
                    if any(abs(a - b) > 1 for a, b in zip(pixel, expected(area[0] + x, area[1] + y)))]
        try:
            wait_for(lambda: not mismatches(), what="the red band over the dimmed screen")
        except AssertionError:
            wrong = mismatches()
            if not wrong:
                raise
            self.fail(f"{len(wrong)} pixels differ, first {wrong[:3]}, expected {expected(*wrong[0][:2])}")
        finally:
            self.desktop.xdotool("mouseup", 1)
        self.desktop.wait_label(f"Zone : ({left},{top})-({right},{bottom})")

    def test_main_window_is_insensitive_while_the_overlay_is_up(self):
        self.desktop.press_button("Sélectionner la zone")
        self.desktop.wait_overlay()
        frame = self.desktop.accessible("frame", "Orbalise")
        self.assertNotIn("sensitive", frame["states"])
        self.drag((10, 20), (30, 40))
        self.desktop.wait_overlay_gone()
        wait_for(lambda: "sensitive" in self.desktop.accessible("frame", "Orbalise")["states"],
                 what="the main window to be sensitive again")


class ZoneOverlayWithCompositor(ZoneOverlay):
    """The same with a compositing manager, which blends the overlay by its opacity
    instead of the program's copy of the screen: the same look."""
    desktop_options = {"compositor": True}


if __name__ == "__main__":
    unittest.main()
