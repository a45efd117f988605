"""The folder chooser and the zone overlay, driven as a person would."""
import unittest

from desktop import CHOOSER_TITLE, HEIGHT, WIDTH, DesktopTestCase, picture_pixel, wait_for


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


def dimmed(colour, alpha=100):
    return tuple(round(c * (255 - alpha) / 255) for c in colour)


class ZoneOverlay(DesktopTestCase):
    def test_dragging_a_zone_shows_it_in_screen_coordinates(self):
        # Each way of dragging gives the same normalised zone.
        for start, end in [((100, 120), (300, 260)), ((300, 260), (100, 120)), ((300, 120), (100, 260))]:
            with self.subTest(start=start, end=end):
                self.desktop.select_zone(start, end)
                self.desktop.wait_label("Zone : (100,120)-(300,260)")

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
        self.desktop.drag((50, 50), (60, 60))
        self.desktop.wait_overlay_gone()

    def test_escape_does_not_close_the_overlay(self):
        self.desktop.press_button("Sélectionner la zone")
        self.desktop.wait_overlay()
        self.desktop.keys("Escape")
        self.desktop.drag((10, 20), (30, 40))
        self.desktop.wait_overlay_gone()
        self.desktop.wait_label("Zone : (10,20)-(30,40)")

    def test_closing_the_overlay_leaves_no_zone(self):
        self.desktop.select_zone((100, 120), (300, 260))
        self.desktop.wait_label("Zone : (100,120)-(300,260)")
        self.desktop.press_button("Sélectionner la zone")
        self.desktop.wait_overlay()
        self.desktop.keys("alt+F4")
        self.desktop.wait_overlay_gone()
        self.desktop.wait_label("Zone : (0,0)-(0,0)")

    def test_main_window_is_insensitive_while_the_overlay_is_up(self):
        self.desktop.press_button("Sélectionner la zone")
        self.desktop.wait_overlay()
        frame = self.desktop.accessible("frame", "Orbalise")
        self.assertNotIn("sensitive", frame["states"])
        self.desktop.drag((10, 20), (30, 40))
        self.desktop.wait_overlay_gone()
        wait_for(lambda: "sensitive" in self.desktop.accessible("frame", "Orbalise")["states"],
                 what="the main window to be sensitive again")


class ZoneOverlayWithCompositor(ZoneOverlay):
    """The same with a compositing manager, which blends the overlay by its opacity."""
    desktop_options = {"compositor": True}


if __name__ == "__main__":
    unittest.main()
