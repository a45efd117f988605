"""The shutter sound: the copy it plays from in the program's temporary folder (TMPDIR)
never outlives it, and a sound never costs a snapshot. The scenarios are shared with
the Windows program (e2e_shared/scenarios.py)."""
import unittest

from desktop import DesktopTestCase
from scenarios import ShutterSoundScenarios


class ShutterSound(ShutterSoundScenarios, DesktopTestCase):
    paint_picture = True

    def test_closing_the_window_before_any_sound_has_ended_leaves_nothing(self):
        # The window manager's close button, three quick snapshots before it: every
        # copy is gone with the program.
        self.snapshot()
        self.snapshot()
        self.snapshot()
        self.assert_snapshot(self.folder / "Capture3.png", self.ZONE)
        self.desktop.ask_to_close(self.main_window)
        self.assertEqual(self.desktop.wait_exit(), 0)
        self.assertEqual(self.new_files(), set())
        self.assertEqual(self.files_in(self.folder), ["Capture1.png", "Capture2.png", "Capture3.png"])


if __name__ == "__main__":
    unittest.main()
