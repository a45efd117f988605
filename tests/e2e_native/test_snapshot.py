"""Snapshots: exact pixels, numbered files, and files already there never replaced."""
import os
import unittest
from pathlib import Path

from desktop import DesktopTestCase, decode_png, picture_rows, wait_for
from scenarios import SnapshotScenarios

ZONE = (20, 30, 220, 170)


class Snapshot(SnapshotScenarios, DesktopTestCase):
    """The scenarios that the Windows program passes too."""

    paint_picture = True

    def test_screen_copy_goes_through_shared_memory(self):
        # Else the copies over the X protocol below would prove nothing of their own.
        folder = self.prepare_capture(ZONE)
        self.desktop.press_button("Prendre un cliché")
        wait_for(lambda: (folder / "Capture1.png").exists(), what="Capture1.png")
        self.assertTrue(self.desktop.program_shared_segments())


class SnapshotWhereRenameTakesNoFlags(SnapshotScenarios, DesktopTestCase):
    """The same scenarios where rename cannot be told not to replace (some network and
    FUSE file systems): the program links the new name, which never replaces a file,
    then removes the temporary one."""

    paint_picture = True
    program_env = {"LD_PRELOAD": os.environ["ORBALISE_RENAME_WITHOUT_FLAGS"]}

    def setUp(self):
        super().setUp()
        maps = Path(f"/proc/{self.desktop.program.pid}/maps").read_text()
        self.assertIn(self.program_env["LD_PRELOAD"], maps)


class ScreenCopyOverTheProtocol:
    """Where the server cannot share memory with the program, the copy comes over the X
    protocol, with the same exact pixels, and every time."""

    def test_snapshots_hold_the_zone_and_no_shared_memory_is_used(self):
        folder = self.prepare_capture(ZONE)
        for number in (1, 2):
            self.desktop.press_button("Prendre un cliché")
            wait_for(lambda: (folder / f"Capture{number}.png").exists(), what=f"Capture{number}.png")
            self.assertEqual(decode_png(folder / f"Capture{number}.png"), picture_rows(*ZONE))
        self.assertEqual(self.desktop.program_shared_segments(), [])


class ScreenCopyWithoutMitShm(ScreenCopyOverTheProtocol, DesktopTestCase):
    desktop_options = {"shared_memory": False}


class ScreenCopyOnARemoteConnection(ScreenCopyOverTheProtocol, DesktopTestCase):
    """The server has MIT-SHM but reaches the program over TCP, as a remote display does,
    and so refuses to attach a segment that only its owner may read."""
    desktop_options = {"program_over_tcp": True}


class SnapshotOnScaledDesktop(DesktopTestCase):
    """GDK_SCALE=2: GTK draws everything twice as large, and the zone, the mouse and the
    snapshot stay in the screen's own pixels."""
    program_env = {"GDK_SCALE": "2"}

    def test_window_doubles_and_the_zone_keeps_screen_pixels(self):
        _, _, width, height = self.desktop.geometry(self.main_window)
        self.assertEqual((width, height), (2 * 447, 2 * 350))
        zone = (21, 31, 121, 101)  # odd corners: half pixels of GTK's
        folder = self.prepare_capture(zone)
        self.desktop.press_button("Prendre un cliché")
        wait_for(lambda: (folder / "Capture1.png").exists(), what="Capture1.png")
        self.assertEqual(decode_png(folder / "Capture1.png"), picture_rows(*zone))


def widened(value, bits):
    """A channel of `bits` bits on 8, its bits repeated as PNG writers widen them."""
    return (value << (8 - bits) | value >> (2 * bits - 8)) & 255


class SnapshotOn16BitDisplay(DesktopTestCase):
    """A 5-6-5 display: the snapshot holds its pixels with the display's own masks."""
    desktop_options = {"depth": 16}

    def test_snapshot_holds_the_displayed_pixels(self):
        folder = self.prepare_capture(ZONE)
        self.desktop.press_button("Prendre un cliché")
        wait_for(lambda: (folder / "Capture1.png").exists(), what="Capture1.png")
        expected = [[(widened(r >> 3, 5), widened(g >> 2, 6), widened(b >> 3, 5)) for r, g, b in row]
                    for row in picture_rows(*ZONE)]
        self.assertEqual(decode_png(folder / "Capture1.png"), expected)


if __name__ == "__main__":
    unittest.main()
