"""Starting up: where the program refuses to run, and its name. Ending: what the session
or the system announces (a signal, the display gone) finishes the snapshots being
written; what ending leaves of the sound is in test_shutter_sound.py."""
import shutil
import signal
import unittest

from desktop import PROGRAM, Desktop, DesktopTestCase
from scenarios import EndingScenarios


class StartingUp(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def test_wayland_variables_left_over_in_an_x11_session_do_not_stop_it(self):
        for variable, value in [("WAYLAND_DISPLAY", "wayland-0"), ("XDG_SESSION_TYPE", "wayland")]:
            with self.subTest(variable=variable):
                self.desktop.start(**{variable: value})
                self.desktop.press_button("Prendre un cliché")
                self.desktop.accessible("label", "Veuillez d’abord définir la zone et le dossier.")
                self.desktop.press_button("OK")
                self.desktop.keys("alt+F4")
                self.assertEqual(self.desktop.wait_exit(), 0)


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


class Ending(EndingScenarios, DesktopTestCase):
    """The scenarios that the Windows program passes at the end of the session, with
    the signal of a log-out, and the other ends the system announces."""

    desktop_options = {"width": EndingScenarios.SCREEN[0], "height": EndingScenarios.SCREEN[1]}

    def test_an_interrupt_or_a_hang_up_finishes_every_snapshot_taken(self):
        for sent in (signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sent.name):
                if self.desktop.program.poll() is not None:
                    self.desktop.start()
                self.assertEqual(self.snapshots_then(lambda: self.end_session(sent), sent.name), 0)

    def test_a_lost_display_finishes_every_snapshot_taken(self):
        def lose_the_display():
            self.desktop.x.close()  # the test's own connection, before its server goes
            self.desktop.x = None
            server = self.desktop.processes[0]
            server.kill()
            server.wait(timeout=10)
            return self.desktop.wait_exit(timeout=120)

        self.assertEqual(self.snapshots_then(lose_the_display, "sans écran"), 1)
        self.assertRegex(self.desktop.program_output(), r"Orbalise : la connexion à l’écran X11 « :\d+ » est perdue")


class StartingUnderXwayland(unittest.TestCase):
    """An X server that is Xwayland, in a headless Wayland compositor, with none of the
    session's variables set: the program tells the user and stops rather than take
    black snapshots."""

    def setUp(self):
        self.desktop = Desktop(xwayland=True)
        self.addCleanup(self.desktop.close)

    def test_is_refused_with_a_message(self):
        self.desktop.launch()
        alert = self.desktop.accessible("alert")
        label = next(n["name"] for n in self.desktop.accessible_tree()
                     if n["role"] == "label" and "Wayland" in n["name"])
        self.assertEqual(label, "Orbalise ne peut pas lire l’écran d’une session Wayland au travers de Xwayland. "
                                "Pour prendre des clichés, lancez-le en programme Wayland (WAYLAND_DISPLAY défini, "
                                "GDK_BACKEND non fixé à x11), ou choisissez une session X11 (Xorg) à l’ouverture de "
                                "session.")
        self.assertIsNotNone(alert)
        self.assertIn("Wayland", self.desktop.program_output())


if __name__ == "__main__":
    unittest.main()
