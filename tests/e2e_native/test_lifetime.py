"""Starting up: where the program refuses to run, and its name. What ending leaves
behind is in test_shutter_sound.py."""
import shutil
import unittest

from desktop import PROGRAM, Desktop


class StartingUp(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def test_wayland_session_is_refused_with_a_message(self):
        for variable, value in [("WAYLAND_DISPLAY", "wayland-0"), ("XDG_SESSION_TYPE", "wayland")]:
            with self.subTest(variable=variable):
                self.desktop.launch(**{variable: value})
                alert = self.desktop.accessible("alert")
                label = next(n["name"] for n in self.desktop.accessible_tree()
                             if n["role"] == "label" and "Wayland" in n["name"])
                self.assertTrue(label.startswith("Orbalise ne peut pas lire l’écran d’une session Wayland."), label)
                self.assertIsNotNone(alert)
                self.desktop.press_button("OK")
                self.assertEqual(self.desktop.wait_exit(), 1)
                self.assertIn("Wayland", self.desktop.program_output())

    def test_without_an_x_display_the_reason_goes_to_standard_error(self):
        self.desktop.launch(DISPLAY="")
        self.assertEqual(self.desktop.wait_exit(), 1)
        self.assertIn("Impossible de se connecter à l’écran X11", self.desktop.program_output())

    def test_message_boxes_are_titled_with_the_executable_name(self):
        renamed = self.desktop.scratch / "mon-outil"
        shutil.copy(PROGRAM, renamed)
        self.desktop.launch(program=renamed)
        self.desktop.press_button("Prendre un cliché")
        self.desktop.accessible("label", "Veuillez d’abord définir la zone et le dossier.")
        self.assertTrue(self.desktop.windows("Mon-outil"))


if __name__ == "__main__":
    unittest.main()
