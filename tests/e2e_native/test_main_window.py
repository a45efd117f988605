"""The main window as designed: title, size and place, its controls, their order."""
import unittest

from desktop import HEIGHT, WIDTH, DesktopTestCase, wait_for

# Role, text and design box (left, top, width, height at 96 DPI); None for labels that
# take the size of their text.
CONTROLS = [
    ("label", "Orbalise", (32, 24, 375, 33)),
    ("push button", "Choisir le dossier", (32, 80, 137, 25)),
    ("label", "Dossier : ", (32, 120, None, None)),
    ("push button", "Sélectionner la zone", (32, 176, 137, 25)),
    ("label", "Zone : ", (32, 224, None, None)),
    ("push button", "Prendre un cliché", (308, 203, 99, 57)),
    ("label", "Cliché n°", (35, 312, None, None)),
    ("check box", "Activer le son", (248, 312, 97, 17)),
    ("check box", "Cliché automatique", (248, 288, 120, 17)),
    ("push button", "Créer le PDF", (32, 264, 137, 25)),
]
FOCUS_ORDER = ["Choisir le dossier", "Sélectionner la zone", "Prendre un cliché", "Activer le son",
               "Cliché automatique", "Créer le PDF"]


def scaled(value, dpi):
    return int(value * dpi / 96 + 0.5)


class MainWindowLayout(DesktopTestCase):
    dpi = 96

    def expected_corner(self, width, height):
        """Centred on the monitor."""
        return (WIDTH - width) // 2, (HEIGHT - height) // 2

    def test_window_has_its_designed_client_size_and_place(self):
        x, y, width, height = self.desktop.geometry(self.main_window)
        self.assertEqual((width, height), (scaled(447, self.dpi), scaled(350, self.dpi)))
        self.assertEqual((x, y), self.expected_corner(width, height))

    def test_controls_stand_where_the_design_puts_them(self):
        self.desktop.accessible("check box", "Activer le son")
        nodes = [n for n in self.desktop.accessible_tree() if n["role"] in ("label", "push button", "check box")]
        self.assertEqual([(n["role"], n["name"]) for n in nodes], [(role, name) for role, name, _ in CONTROLS])
        for node, (role, name, (left, top, width, height)) in zip(nodes, CONTROLS):
            with self.subTest(control=name):
                x, y, w, h = self.extents_in_client(node)
                self.assertEqual((x, y), (scaled(left, self.dpi), scaled(top, self.dpi)))
                if width is None:
                    # One line of text, as wide as the text: more than a few pixels a letter.
                    self.assertGreater(w, len(name.strip()) * scaled(4, self.dpi))
                    self.assertLess(h, scaled(24, self.dpi))
                else:
                    # The designed box, or more where the desktop's font needs it: a text is never cut.
                    self.assertGreaterEqual(w, scaled(width, self.dpi))
                    self.assertGreaterEqual(h, scaled(height, self.dpi))
                    self.assertLessEqual(h, scaled(height, self.dpi) + 2)

    def test_title_label_uses_the_large_font(self):
        title = self.desktop.accessible("label", "Orbalise")
        dossier = self.desktop.accessible("label", "Dossier : ")
        # 27 against 11 pixels: the title's line is more than twice as high.
        self.assertEqual(title["extents"][3], scaled(33, self.dpi))
        self.assertLess(dossier["extents"][3] * 2, scaled(33, self.dpi))


class MainWindowAt144Dpi(MainWindowLayout):
    """A desktop whose Xft.dpi is 144 gets the layout scaled by 1.5, as Windows does."""
    dpi = 144
    desktop_options = {"dpi": 144}


class MainWindowAfterTheDesktopGoesTo144Dpi(MainWindowLayout):
    """The desktop's text scaling goes from 96 to 144 DPI while the program runs (through
    its settings manager, as a desktop's display settings change it): the window and its
    controls follow, as the Windows program does on WM_DPICHANGED."""
    dpi = 144

    def before_start(self):
        self.desktop.run_settings_manager(Xft_DPI=96 * 1024)

    def setUp(self):
        super().setUp()
        _, _, width, height = self.desktop.geometry(self.main_window)
        self.assertEqual((width, height), (447, 350))
        self.corner = self.desktop.geometry(self.main_window)[:2]
        self.desktop.change_settings(Xft_DPI=144 * 1024)
        wait_for(lambda: self.desktop.geometry(self.main_window)[2:] == (scaled(447, 144), scaled(350, 144)), 15,
                 0.05, "the window at 144 DPI")

    def expected_corner(self, width, height):
        """Where it was at 96 DPI: a window that grows keeps its top left corner."""
        return self.corner


class MainWindowBehaviour(DesktopTestCase):
    def test_frame_is_titled_orbalise_and_cannot_be_resized(self):
        frame = self.desktop.accessible("frame", "Orbalise")
        self.assertNotIn("resizable", frame["states"])
        hints = self.desktop.x.create_resource_object("window", self.main_window).get_wm_normal_hints()
        self.assertEqual((hints.min_width, hints.min_height), (hints.max_width, hints.max_height))

    def test_sound_is_on_and_automatic_snapshots_off_from_the_start(self):
        self.assertIn("checked", self.desktop.accessible("check box", "Activer le son")["states"])
        automatic = self.desktop.accessible("check box", "Cliché automatique")
        self.assertNotIn("checked", automatic["states"])
        self.assertEqual(automatic["description"], "Prend un cliché chaque fois que la zone change puis reste stable ; "
                                                   "jamais deux fois la même image.")

    def test_clicking_the_check_box_turns_the_sound_off(self):
        self.desktop.click(self.desktop.accessible("check box", "Activer le son"))
        wait_for(lambda: "checked" not in self.desktop.accessible("check box", "Activer le son")["states"],
                 what="the check box to clear")

    def test_tab_goes_through_the_controls_in_creation_order(self):
        def focused():
            return [n["name"] for n in self.desktop.accessible_tree() if "focused" in n["states"]]
        wait_for(lambda: focused() == FOCUS_ORDER[:1], what="the first button to have the focus")
        for name in FOCUS_ORDER[1:] + FOCUS_ORDER[:1]:
            self.desktop.keys("Tab")
            wait_for(lambda: focused() == [name], what=f"{name!r} to have the focus")

    def test_snapshot_button_names_its_shortcut(self):
        button = self.desktop.accessible("push button", "Prendre un cliché")
        self.assertEqual(button["description"], "Raccourci : Ctrl+Alt+Maj+C")

    def test_pdf_button_says_what_it_does(self):
        button = self.desktop.accessible("push button", "Créer le PDF")
        self.assertEqual(button["description"], "Réunit les clichés du dossier, dans l\u2019ordre de leurs numéros, en "
                                                "un seul fichier PDF")

    def test_snapshot_without_folder_and_zone_says_what_is_missing(self):
        self.desktop.press_button("Prendre un cliché")
        self.desktop.accessible("label", "Veuillez d’abord définir la zone et le dossier.")
        # The box is titled with the program's name, beside the main window.
        wait_for(lambda: len(self.desktop.windows("Orbalise")) == 2, what="the message box")
        self.desktop.keys("Return")
        wait_for(lambda: len(self.desktop.windows("Orbalise")) == 1, what="the message box to close")

    def test_closing_the_window_ends_the_program(self):
        self.desktop.ask_to_close(self.main_window)
        self.assertEqual(self.desktop.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
