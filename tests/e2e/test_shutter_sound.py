"""The shutter sound on the real program under Wine: the temporary files it makes in
the user's temporary folder, and that a sound never costs a snapshot."""
import os
import re
import shutil
import time
import unittest
from pathlib import Path

import wine
from harness import wait_for
from test_snapshot import SnapshotTestCase

ZONE = (40, 50, 240, 150)


class ShutterSoundTest(SnapshotTestCase):
    def setUp(self):
        super().setUp()
        self.temp = self.user_temp_folder()
        self.before = set(os.listdir(self.temp))
        self.folder("son")
        self.choose_folder("orbalise-e2e", "son")
        self.select_zone(*ZONE)

    def user_temp_folder(self):
        registry = (Path(self.desktop.prefix) / "user.reg").read_text(encoding="utf-8", errors="replace")
        windows = re.search(r'^"TEMP"="(.*)"$', registry, re.M).group(1).replace("\\\\", "\\")
        return wine.c_drive(self.desktop.prefix) / windows[3:].replace("\\", "/")

    def new_files(self):
        return set(os.listdir(self.temp)) - self.before

    def watch(self, seconds):
        """Every file name that shows up in the temporary folder within `seconds`."""
        seen = set()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            seen |= self.new_files()
            time.sleep(0.02)
        return seen

    def test_ticked_sound_uses_temporary_files_and_leaves_none(self):
        self.snapshot()
        seen = self.watch(1.0)
        self.assertTrue(any(re.fullmatch(r"tmp[0-9A-Fa-f]+\.wav", name) for name in seen), seen)
        self.assert_snapshot(self.captures / "son" / "Capture1.png", ZONE)
        wait_for(lambda: not self.new_files(), 15, 0.2, "the temporary files to go")

    def test_quick_snapshots_leave_no_temporary_file(self):
        self.snapshot()
        self.snapshot()
        self.snapshot()
        for number in (1, 2, 3):
            self.assert_snapshot(self.captures / "son" / f"Capture{number}.png", ZONE)
        wait_for(lambda: not self.new_files(), 15, 0.2, "the temporary files to go")

    def test_unticked_box_makes_no_file(self):
        self.desktop.click(self.desktop.child(self.current_main(), "Activer le son"))
        wait_for(lambda: self.desktop.child(self.current_main(), "Activer le son")["checked"] == 0, 10, 0.2,
                 "the box to be unticked")
        self.snapshot()
        self.assertEqual(self.watch(2.0), set())
        self.assert_snapshot(self.captures / "son" / "Capture1.png", ZONE)

    def test_closing_the_program_while_the_sound_plays_leaves_nothing(self):
        self.snapshot()
        wait_for(lambda: self.new_files(), 5, 0.02, "the sound's copy")
        self.desktop.keys("alt+F4")  # the main window has the focus
        self.desktop.program.wait(timeout=30)  # the program has ended
        self.assertEqual(self.new_files(), set())

    def test_unusable_temporary_folder_costs_no_snapshot(self):
        moved = self.temp.with_name("Temp-moved")
        self.temp.rename(moved)
        self.temp.write_text("not a folder")
        self.addCleanup(lambda: (self.temp.unlink(), moved.rename(self.temp)))
        self.snapshot()
        self.assert_snapshot(self.captures / "son" / "Capture1.png", ZONE)
        self.wait_label5("Cliché n°1")
        time.sleep(1.0)
        self.assertFalse([w for w in self.desktop.windows() if w["class"] == "#32770"], "something was shown")


if __name__ == "__main__":
    unittest.main()
