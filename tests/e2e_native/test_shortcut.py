"""The snapshot shortcut: from any program, once per press, or not at all when taken."""
import time
import unittest

from Xlib import X

from desktop import DesktopTestCase, wait_for

ZONE = (20, 30, 220, 170)


class SnapshotShortcut(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.folder = self.prepare_capture(ZONE)
        self.other = self.desktop.other_window(700, 40)

    def captures(self):
        return sorted(p.name for p in self.folder.iterdir() if p.suffix == ".png")

    def test_shortcut_takes_a_snapshot_while_another_window_keeps_the_focus(self):
        # Caps Lock and Num Lock change the keys' modifiers: the shortcut works with either on.
        for number, lock in enumerate([None, "Caps_Lock", "Num_Lock"], start=1):
            with self.subTest(lock=lock):
                if lock:
                    self.desktop.keys(lock)
                self.desktop.keys("ctrl+alt+shift+c")
                wait_for(lambda: len(self.captures()) == number, what=f"Capture{number}.png")
                self.desktop.wait_label(f"Cliché n°{number}")
                self.assertEqual(self.desktop.focused_window().id, self.other.id)
                if lock:
                    self.desktop.keys(lock)

    def test_holding_the_shortcut_takes_one_snapshot(self):
        self.desktop.xdotool("keydown", "ctrl+alt+shift+c")
        time.sleep(1.5)  # well past the keyboard's repeat delay
        self.desktop.xdotool("keyup", "ctrl+alt+shift+c")
        wait_for(lambda: self.captures() == ["Capture1.png"], what="one snapshot")
        time.sleep(0.5)
        self.assertEqual(self.captures(), ["Capture1.png"])


class ShortcutBeforeAnyZone(DesktopTestCase):
    def test_message_box_appears_over_the_program_that_has_the_focus(self):
        other = self.desktop.other_window(700, 40, 500, 400)
        self.desktop.keys("ctrl+alt+shift+c")
        self.desktop.accessible("label", "Veuillez d’abord définir la zone et le dossier.")
        box = [w for w in self.desktop.windows("Orbalise") if w != self.main_window]
        self.assertEqual(len(box), 1)
        # Raised above the other program's window.
        stacking = [w.id for w in self.desktop.x.screen().root.query_tree().children]
        self.assertGreater(stacking.index(box[0]), stacking.index(other.id))


class ShortcutTakenByAnotherProgram(DesktopTestCase):
    def before_start(self):
        x = self.desktop.x
        key = x.keysym_to_keycode(ord("c"))
        for locks in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
            x.screen().root.grab_key(key, X.ControlMask | X.Mod1Mask | X.ShiftMask | locks, False,
                                     X.GrabModeAsync, X.GrabModeAsync)
        x.sync()

    def test_program_runs_without_it_and_says_so(self):
        button = self.desktop.accessible("push button", "Prendre un cliché")
        self.assertEqual(button["description"],
                         "Raccourci Ctrl+Alt+Maj+C indisponible : un autre programme l’utilise")


if __name__ == "__main__":
    unittest.main()
