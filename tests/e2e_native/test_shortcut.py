"""The snapshot shortcut: from any program, once per press, or not at all when taken.
The scenarios that the Windows program passes too are in e2e_shared/scenarios.py."""
import subprocess
import unittest

from Xlib import X

from desktop import DesktopTestCase, wait_for
from scenarios import ShortcutScenarios, overlaps

ZONE = (20, 30, 220, 170)


class ShortcutDriver(DesktopTestCase):
    """Another program: a plain X window of the test's, to which the test gives the
    keyboard focus, as a window manager does on a click."""

    def focus_another_program(self, away_from=None):
        left, top, width, height = 700, 40, 500, 280  # clear of the main window too
        if away_from:
            self.assertFalse(overlaps(away_from, (left, top, left + width, top + height)))
        self.other = self.desktop.other_window(left, top, width, height)

    def another_program_has_the_focus(self):
        return self.desktop.focused_window().id == self.other.id

    def box_in_front(self):
        boxes = [w for w in self.desktop.windows("Orbalise") if w != self.main_window]
        stacking = [w.id for w in self.desktop.x.screen().root.query_tree().children]
        return len(boxes) == 1 and stacking.index(boxes[0]) > stacking.index(self.other.id)


class SnapshotShortcut(ShortcutScenarios, ShortcutDriver):
    paint_picture = True

    def captures(self, folder):
        return sorted(p.name for p in folder.iterdir() if p.suffix == ".png")

    def test_shortcut_works_with_caps_lock_or_num_lock_on(self):
        # Caps Lock and Num Lock change the keys' modifiers: the shortcut works with either on.
        folder = self.prepare_capture(ZONE)
        self.focus_another_program(away_from=ZONE)
        for number, lock in enumerate([None, "Caps_Lock", "Num_Lock"], start=1):
            with self.subTest(lock=lock):
                if lock:
                    self.desktop.keys(lock)
                self.desktop.keys(self.SHORTCUT)
                wait_for(lambda: len(self.captures(folder)) == number, what=f"Capture{number}.png")
                self.desktop.wait_label(f"Cliché n°{number}")
                self.assertTrue(self.another_program_has_the_focus())
                if lock:
                    self.desktop.keys(lock)


    def test_the_snapshot_command_works_on_x11_too(self):
        # What a Wayland desktop binds to keys: another start asks this one for a snapshot.
        folder = self.prepare_capture(ZONE)
        command = subprocess.run([str(self.desktop.program.args[-1]), "--snapshot"], env=self.desktop.program_env(),
                                 capture_output=True, timeout=30)
        self.assertEqual(command.returncode, 0, command.stderr)
        self.assert_snapshot(folder / "Capture1.png", ZONE)
        self.desktop.wait_label("Cliché n°1")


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
