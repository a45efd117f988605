"""The snapshot shortcut (Ctrl+Alt+Shift+C) on the real program under Wine, pressed
while another program (Wine's Notepad) has the focus."""
import os
import signal
import time
import unittest

import wine
from harness import wait_for
from test_snapshot import REFUSAL, SnapshotTestCase

SHORTCUT = "ctrl+alt+shift+c"
HINT = "Raccourci : Ctrl+Alt+Maj+C"
HINT_TAKEN = "Raccourci Ctrl+Alt+Maj+C indisponible : un autre programme l\u2019utilise"


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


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

    def hint_of(self, button):
        """Rests the pointer on the button and reads the tooltip that shows."""
        left, top, right, bottom = button["rect"]
        self.desktop.xdotool("mousemove", "--sync", left + 3, top + 3)
        self.desktop.xdotool("mousemove", "--sync", (left + right) // 2, (top + bottom) // 2)
        tip = wait_for(lambda: next((w for w in self.desktop.windows()
                                     if w["class"] == "tooltips_class32" and w["text"]), None), 20, 0.3, "a tooltip")
        self.desktop.xdotool("mousemove", "--sync", 1, 1)
        return tip["text"]


class ShortcutTest(ShortcutTestCase):
    def test_hint_names_the_shortcut(self):
        self.assertEqual(self.hint_of(self.desktop.child(self.current_main(), "Prendre un cliché")), HINT)

    def test_from_another_program_it_writes_the_next_file_and_leaves_the_focus_there(self):
        folder = self.new_folder("raccourci")
        self.choose_folder(folder)
        zone = (20, 30, 180, 120)
        self.select_zone(*zone)
        notepad = self.start_notepad()
        self.assertFalse(any(overlaps(zone, w["rect"]) for w in self.desktop.windows()), "a window covers the zone")
        self.desktop.keys(SHORTCUT)
        self.assert_snapshot(folder / "Capture1.png", zone)
        self.wait_label("Cliché n°", "Cliché n°1")
        self.desktop.keys(SHORTCUT)
        self.assert_snapshot(folder / "Capture2.png", zone)
        self.assertEqual(self.foreground()["hwnd"], notepad["hwnd"])

    def test_holding_the_keys_takes_one_snapshot(self):
        folder = self.new_folder("maintenu")
        self.choose_folder(folder)
        self.select_zone(10, 10, 60, 40)
        self.start_notepad()
        self.desktop.xdotool("keydown", SHORTCUT)
        time.sleep(2.0)  # well past the keyboard's repeat delay
        self.desktop.xdotool("keyup", SHORTCUT)
        self.wait_file(folder / "Capture1.png")
        time.sleep(1.0)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Capture1.png"])

    def test_without_a_zone_the_refusal_comes_to_the_front(self):
        self.start_notepad()
        self.desktop.keys(SHORTCUT)
        box, text = wait_for(lambda: self.message_box(REFUSAL), 20, 0.3, "the refusal")
        self.assertEqual(text, REFUSAL)
        wait_for(lambda: self.foreground() and self.foreground()["hwnd"] == box["hwnd"], 20, 0.3,
                 "the refusal in front")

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
