"""The main window and the folder command, on the real program under Wine."""
import shutil
import unittest

import shared_path  # noqa: F401  (before the shared modules)
import wine
from folder_browser import FolderBrowser
from harness import DesktopTestCase, HEIGHT, WIDTH
from picture import decode_png

WS_CAPTION, WS_THICKFRAME, WS_MAXIMIZEBOX, WS_MINIMIZEBOX = 0x00C00000, 0x00040000, 0x00010000, 0x00020000
BS_AUTOCHECKBOX, BS_TYPEMASK = 0x3, 0xF

# control text → (class, left, top, width, height) at 96 DPI, from the design of the window
LAYOUT = {
    "Orbalise": ("Static", 32, 24, 375, 33),
    "Choisir le dossier": ("Button", 32, 80, 137, 25),
    "Dossier : ": ("Static", 32, 120, 45, 13),
    "Sélectionner la zone": ("Button", 32, 176, 137, 25),
    "Zone : ": ("Static", 32, 224, 34, 13),
    "Prendre un cliché": ("Button", 308, 203, 99, 57),
    "Cliché n°": ("Static", 35, 312, 42, 13),
    "Activer le son": ("Button", 248, 312, 97, 17),
    "Cliché automatique": ("Button", 248, 288, 120, 17),
    "Créer le PDF": ("Button", 32, 264, 137, 25),
}
TAB_ORDER = ["Choisir le dossier", "Sélectionner la zone", "Prendre un cliché", "Activer le son", "Cliché automatique",
             "Créer le PDF"]


def scale(value, dpi):
    product = value * dpi
    return (abs(product) + 48) // 96 * (1 if product >= 0 else -1)


def relative(control, window):
    left, top, right, bottom = control["rect"]
    return left - window["client"][0], top - window["client"][1], right - left, bottom - top


class LayoutChecks:
    """The window as designed, scaled to the display's DPI."""

    def check_layout(self, dpi):
        main = self.main
        left, top, right, bottom = main["client"]
        self.assertEqual((right - left, bottom - top), (scale(447, dpi), scale(350, dpi)))
        # Centred on the screen, frame included.
        w_left, w_top, w_right, w_bottom = main["rect"]
        self.assertLessEqual(abs((w_left + w_right) - WIDTH), 1)
        self.assertLessEqual(abs((w_top + w_bottom) - HEIGHT), 1)
        # A single, fixed-size border.
        self.assertTrue(main["style"] & WS_CAPTION)
        self.assertFalse(main["style"] & (WS_THICKFRAME | WS_MAXIMIZEBOX))

        self.assertEqual(sorted(c["text"] for c in main["children"]), sorted(LAYOUT))
        for control in main["children"]:
            cls, x, y, width, height = LAYOUT[control["text"]]
            with self.subTest(control=control["text"]):
                self.assertEqual(control["class"], cls)
                at_x, at_y, at_width, at_height = relative(control, main)
                self.assertEqual((at_x, at_y), (scale(x, dpi), scale(y, dpi)))
                if cls == "Button" or control["text"] == "Orbalise":
                    self.assertEqual((at_width, at_height), (scale(width, dpi), scale(height, dpi)))

        by_handle = {c["hwnd"]: c["text"] for c in main["children"]}
        self.assertEqual([by_handle[h] for h in main["tab_order"]], TAB_ORDER)
        for text, checked in (("Activer le son", 1), ("Cliché automatique", 0)):
            check_box = self.desktop.child(main, text)
            with self.subTest(check_box=text):
                self.assertEqual(check_box["style"] & BS_TYPEMASK, BS_AUTOCHECKBOX)
                self.assertEqual(check_box["checked"], checked)

        # Fonts: each label looks exactly like its text drawn in the designed font, and
        # not like it in a font one pixel larger. Labels but the title take the size of
        # their text in that font.
        for text, height in (("Orbalise", -27), ("Dossier : ", -11), ("Zone : ", -11), ("Cliché n°", -11)):
            label = self.desktop.child(main, text)
            with self.subTest(font_of=text):
                match = self.desktop.probe("textmatch", label["hwnd"], "Tahoma", scale(height, dpi))
                self.assertGreater(match["inked"], 20)
                self.assertEqual(match["differing"], 0)
                if text != "Orbalise":
                    self.assertEqual(list(relative(label, main)[2:]), match["extent"])
                other = self.desktop.probe("textmatch", label["hwnd"], "Tahoma", scale(height, dpi) - 1)
                self.assertGreater(other["differing"], 0)


class MainWindowTest(DesktopTestCase, LayoutChecks):
    def test_window_is_laid_out_as_designed(self):
        self.assertEqual(self.main["text"], "Orbalise")
        self.check_layout(96)

    def test_screenshot_shows_the_window(self):
        shot = self.desktop.screenshot(self.desktop.scratch / "main.png")
        width, _, rgb = decode_png(shot)

        def pixel(x, y):
            return tuple(rgb[3 * (y * width + x):3 * (y * width + x) + 3])

        left, top, _, _ = self.main["client"]
        face = pixel(left + 430, top + 10)  # a corner of the client area that no control covers
        self.assertTrue(all(c > 150 for c in face), face)
        self.assertNotEqual(pixel(2, 2), face)  # outside the window: the desktop
        # The title's letters: dark pixels inside Label1's box, on the window's colour.
        label = self.desktop.child(self.main, "Orbalise")
        l, t, r, b = label["rect"]
        box = [pixel(x, y) for y in range(t, b) for x in range(l, r)]
        self.assertGreater(sum(1 for p in box if max(p) < 100), 100)
        self.assertGreater(sum(1 for p in box if p == face), len(box) // 2)

    def test_chosen_folder_is_shown_and_cancel_changes_nothing(self):
        folder = wine.c_drive(self.desktop.prefix) / "orbalise-e2e" / "Captures"
        folder.mkdir(parents=True, exist_ok=True)
        self.addCleanup(shutil.rmtree, folder.parent, True)

        browser = FolderBrowser.open(self.desktop, self.main)
        self.assertIn(CAPTION_TEXT, [c["text"] for c in browser.window["children"]])
        # The main window is disabled while the browser is up, and the browser is centred.
        self.assertFalse(self.desktop.find_window("Orbalise", "OrbaliseForm")["enabled"])
        left, top, right, bottom = browser.window["rect"]
        self.assertLessEqual(abs((left + right) - WIDTH), 2)
        self.assertLessEqual(abs((top + bottom) - HEIGHT), 2)
        browser.go_to("orbalise-e2e", "Captures")
        browser.ok()
        main = self.desktop.find_window("Orbalise", "OrbaliseForm")
        self.assertTrue(main["enabled"])
        self.assertEqual(self.desktop.child(main, cls="Static", text="Dossier : C:\\orbalise-e2e\\Captures")["text"],
                         "Dossier : C:\\orbalise-e2e\\Captures")

        # Opening again starts at the remembered folder; cancelling changes nothing.
        browser = FolderBrowser.open(self.desktop, main)
        browser.wait_selection("Captures")
        browser.cancel()
        after = self.desktop.find_window("Orbalise", "OrbaliseForm")
        self.assertEqual([c["text"] for c in after["children"]], [c["text"] for c in main["children"]])

    def test_drive_root_keeps_its_separator(self):
        browser = FolderBrowser.open(self.desktop, self.main)
        browser.go_to()
        browser.ok()
        main = self.desktop.find_window("Orbalise", "OrbaliseForm")
        self.assertIn("Dossier : C:\\", [c["text"] for c in main["children"]])

    def test_deleted_remembered_folder_opens_with_no_selection(self):
        folder = wine.c_drive(self.desktop.prefix) / "orbalise-e2e" / "Ephemere"
        folder.mkdir(parents=True, exist_ok=True)
        self.addCleanup(shutil.rmtree, folder.parent, True)
        browser = FolderBrowser.open(self.desktop, self.main)
        browser.go_to("orbalise-e2e", "Ephemere")
        browser.ok()
        folder.rmdir()

        for _ in range(2):  # the second time shows that the forgotten folder stays forgotten
            browser = FolderBrowser.open(self.desktop, self.main)
            browser.wait_selection("Desktop")
            browser.cancel()
        main = self.desktop.find_window("Orbalise", "OrbaliseForm")
        self.assertIn("Dossier : C:\\orbalise-e2e\\Ephemere", [c["text"] for c in main["children"]])


CAPTION_TEXT = "Choisir un dossier de sauvegarde"


class HighDpiTest(DesktopTestCase, LayoutChecks):
    dpi = 144

    def test_window_scales_with_the_display(self):
        self.check_layout(144)


if __name__ == "__main__":
    unittest.main()
