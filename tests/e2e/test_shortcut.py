"""The snapshot shortcut (Ctrl+Alt+Shift+C) on the real program under Wine, pressed
while another program (Wine's Notepad) has the focus. The scenarios that the native
program passes too are in e2e_shared/scenarios.py."""
import os
import signal
import unittest

import shared_path  # noqa: F401  (before the shared modules)
import wine
from harness import wait_for
from scenarios import REFUSAL, ShortcutScenarios, overlaps
from test_snapshot import SnapshotTestCase

HINT = "Raccourci : Ctrl+Alt+Maj+C"
HINT_TAKEN = "Raccourci Ctrl+Alt+Maj+C indisponible : un autre programme l\u2019utilise"


class ShortcutTestCase(SnapshotTestCase):
    def start_notepad(self):
        """Another program, in the top right corner where it covers neither the main
        window nor the zones of the tests, focused."""
        for name, value in (("iWindowPosX", 880), ("iWindowPosY", 20), ("iWindowPosDX", 380), ("iWindowPosDY", 260)):
            wine.reg_add(self.desktop.env, self.desktop.flavour, r"HKCU\Software\Microsoft\Notepad", name, "REG_DWORD",
                         value)
        self.desktop.run_wine("notepad", log_name="notepad")
        wait_for(lambda: next((w for w in self.desktop.windows() if w["class"] == "Notepad"), None), 60, 0.3, "Notepad")
        return self.focus_notepad()

    def focus_notepad(self):
        """A click in Notepad, as a person would, gives it the focus."""
        notepad = next(w for w in self.desktop.windows() if w["class"] == "Notepad")
        left, top, right, bottom = notepad["client"]
        self.desktop.click_at((left + right) // 2, (top + bottom) // 2)
        return wait_for(lambda: next((w for w in self.desktop.windows() if w["class"] == "Notepad" and w["foreground"]),
                                     None), 20, 0.3, "Notepad to have the focus")

    def foreground(self):
        return next((w for w in self.desktop.windows() if w["foreground"]), None)

    # --- the driver's part for the shared shortcut scenarios -------------------------

    def focus_another_program(self, away_from=None):
        self.notepad = self.start_notepad()
        if away_from:
            self.assertFalse(any(overlaps(away_from, w["rect"]) for w in self.desktop.windows()),
                             "a window covers the zone")

    def another_program_has_the_focus(self):
        return self.foreground()["hwnd"] == self.notepad["hwnd"]

    def box_in_front(self):
        foreground = self.foreground()
        return foreground is not None and foreground["class"] == "#32770"


class ShortcutTest(ShortcutScenarios, ShortcutTestCase):
    """With the scenarios that the native program passes too (e2e_shared/scenarios.py)."""

    def test_hint_names_the_shortcut(self):
        self.assertEqual(self.hint_of(self.desktop.child(self.current_main(), "Prendre un cliché")), HINT)

    def test_a_second_instance_starts_and_works_without_the_shortcut(self):
        first = self.current_main()["hwnd"]
        self.desktop.run_wine(self.desktop.exe, log_name="second")
        second = wait_for(lambda: next((w for w in self.desktop.windows()
                                        if w["class"] == "OrbaliseForm" and w["text"] == "Orbalise"
                                        and w["hwnd"] != first), None), 60, 0.3, "the second main window")
        button = self.desktop.child(second, "Prendre un cliché")
        self.assertEqual(self.hint_of(button), HINT_TAKEN)
        self.desktop.click(button)
        box, text = wait_for(lambda: self.message_box(REFUSAL), 20, 0.3, "the refusal of the second instance")
        self.assertEqual(box["pid"], second["pid"])

    def test_the_shortcut_is_free_again_however_the_program_ended(self):
        for end in ("closed", "killed"):
            with self.subTest(end=end):
                if end == "closed":
                    self.desktop.keys("alt+F4")  # the main window has the focus
                else:
                    os.killpg(self.desktop.program.pid, signal.SIGKILL)
                self.desktop.program.wait(timeout=30)
                self.desktop.wait_gone("Orbalise", "OrbaliseForm")
                self.desktop.start()
                self.assertEqual(self.hint_of(self.desktop.child(self.current_main(), "Prendre un cliché")), HINT)


if __name__ == "__main__":
    unittest.main()
