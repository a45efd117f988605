"""Snapshots: exact pixels, numbered files, and files already there never replaced."""
import os
import re
import shutil
import time
import unittest
from pathlib import Path

from desktop import CHOOSER_TITLE, PROGRAM, DesktopTestCase, picture_pixel
from picture import decode_png
from plain_rename_mount import PlainRenameMount, needs_fuse
from scenarios import SnapshotScenarios, Waiting

ZONE = (20, 30, 220, 170)


class Snapshot(SnapshotScenarios, DesktopTestCase):
    """The scenarios that the Windows program passes too."""

    paint_picture = True

    def test_screen_copy_goes_through_shared_memory(self):
        # Else the copies over the X protocol below would prove nothing of their own.
        folder = self.prepare_capture(ZONE)
        self.snapshot()
        self.wait_file(folder / "Capture1.png")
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


def latin1(folder, name):
    """The path of `name` (bytes, Latin-1) in `folder`, as Python holds such a path."""
    return Path(os.fsdecode(os.fsencode(folder) + b"/" + name))


class SnapshotWhereNamesAreNotUtf8(Waiting, DesktopTestCase):
    """Names in Latin-1, as on an old archive or a FAT or SMB mount written in another
    character set: the program's own folder, its temporary folder (TMPDIR) and the
    folder chosen in GTK's chooser keep their bytes from the system to the program
    and back."""

    paint_picture = True

    def before_start(self):
        program_folder = latin1(self.desktop.scratch, b"programme-\xe9t\xe9")
        program_folder.mkdir()
        self.program_path = program_folder / "orbalise"
        shutil.copy(PROGRAM, self.program_path)
        self.temporary = latin1(self.desktop.scratch, b"temporaire-\xe9")
        self.temporary.mkdir()
        self.program_env = {"TMPDIR": str(self.temporary)}

    def choose_from_the_list(self, parent, name):
        """Opens the chooser on `parent`, chosen before, and the folder `name` in it from
        the list, as a person does: typed, a name is text, and no text names it."""
        self.desktop.press_button("Choisir le dossier")
        self.desktop.wait_window(CHOOSER_TITLE)
        x, y, _, height = self.desktop.accessible("table column header", "Name")["extents"]
        self.desktop.xdotool("mousemove", "--sync", x + 40, y + height + 12, "click", "--repeat", 2, "--delay", 80, 1)
        shown = name.decode(errors="replace")
        self.wait_for(lambda: any(node["name"].startswith(shown) for node in self.desktop.accessible_tree()
                                  if node["role"] == "toggle button" and "checked" in node["states"]),
                      15, 0.1, "the chooser to open the folder")
        self.desktop.press_button("Choisir")
        self.desktop.wait_gone(CHOOSER_TITLE)
        self.desktop.wait_label(f"Dossier : {parent}/{shown}")  # the label shows U+FFFD

    def test_snapshots_and_the_sounds_copies_go_where_the_names_say(self):
        parent = self.new_folder("archives")
        self.choose_folder(parent)
        folder = latin1(parent, b"Clich\xe9s")
        folder.mkdir()
        self.choose_from_the_list(parent, b"Clich\xe9s")
        zone = (30, 40, 230, 140)
        self.select_zone(*zone)
        self.assertTrue(self.sound_ticked())
        seen = set()
        for number in (1, 2):
            self.snapshot()
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                seen |= set(os.listdir(self.temporary))
                time.sleep(0.02)
            self.assert_snapshot(folder / f"Capture{number}.png", zone)
        self.assertEqual(self.files_in(folder), ["Capture1.png", "Capture2.png"])
        self.assertTrue(any(re.fullmatch(self.SOUND_COPY, name) for name in seen), seen)
        self.wait_for(lambda: not os.listdir(self.temporary), 15, 0.2, "the sound's copies to go")


@needs_fuse
class SnapshotWhereTheFileSystemHasNeitherRenameFlagsNorLinks(SnapshotScenarios, DesktopTestCase):
    """The same scenarios in folders of a FUSE file system that refuses rename flags
    and has no hard links, as GNOME's SMB, SFTP and MTP mounts and rclone: the program
    claims the name with an empty file of its own, then renames the complete file over
    it."""

    paint_picture = True

    def setUp(self):
        super().setUp()
        self.mount = PlainRenameMount(self.desktop.scratch)
        self.addCleanup(self.mount.close)

    def new_folder(self, name):
        folder = self.mount.path / name
        folder.mkdir()
        return folder

    def test_the_file_is_on_the_disk_before_its_name_and_the_name_after(self):
        folder = self.new_folder("ordre")
        self.choose_folder(folder)
        zone = (10, 10, 110, 60)
        self.select_zone(*zone)
        self.snapshot()
        self.assert_snapshot(folder / "Capture1.png", zone)
        self.wait_for(lambda: ["fsyncdir", "/ordre"] in self.mount.steps(), 10, 0.1, "the folder's flush")
        steps = [" ".join(step) for step in self.mount.steps()]
        temporary = re.fullmatch(r"create (/ordre/orb[0-9A-F]{8}\.tmp)", steps[0])
        self.assertTrue(temporary, steps)
        self.assertEqual(steps, [f"create {temporary[1]}", f"fsync {temporary[1]}", "create /ordre/Capture1.png",
                                 f"rename {temporary[1]} /ordre/Capture1.png", "fsyncdir /ordre"])
        self.assertEqual(self.files_in(folder), ["Capture1.png"])


class ScreenCopyOverTheProtocol(Waiting):
    """Where the server cannot share memory with the program, the copy comes over the X
    protocol, with the same exact pixels, and every time."""

    def test_snapshots_hold_the_zone_and_no_shared_memory_is_used(self):
        folder = self.prepare_capture(ZONE)
        for number in (1, 2):
            self.snapshot()
            self.assert_snapshot(folder / f"Capture{number}.png", ZONE)
        self.assertEqual(self.desktop.program_shared_segments(), [])


class ScreenCopyWithoutMitShm(ScreenCopyOverTheProtocol, DesktopTestCase):
    desktop_options = {"shared_memory": False}


class ScreenCopyOnARemoteConnection(ScreenCopyOverTheProtocol, DesktopTestCase):
    """The server has MIT-SHM but reaches the program over TCP, as a remote display does,
    and so refuses to attach a segment that only its owner may read."""
    desktop_options = {"program_over_tcp": True}


class SnapshotOnScaledDesktop(Waiting, DesktopTestCase):
    """GDK_SCALE=2: GTK draws everything twice as large, and the zone, the mouse and the
    snapshot stay in the screen's own pixels."""
    program_env = {"GDK_SCALE": "2"}

    def test_window_doubles_and_the_zone_keeps_screen_pixels(self):
        _, _, width, height = self.desktop.geometry(self.main_window)
        self.assertEqual((width, height), (2 * 447, 2 * 350))
        zone = (21, 31, 121, 101)  # odd corners: half pixels of GTK's
        folder = self.prepare_capture(zone)
        self.snapshot()
        self.assert_snapshot(folder / "Capture1.png", zone)


def widened(value, bits):
    """A channel of `bits` bits on 8, its bits repeated as PNG writers widen them."""
    return (value << (8 - bits) | value >> (2 * bits - 8)) & 255


def pixel_rows(path):
    """Rows of (r, g, b) of a PNG file, decoded by ImageMagick."""
    width, height, rgb = decode_png(path)
    return [[tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


class SnapshotOn16BitDisplay(Waiting, DesktopTestCase):
    """A 5-6-5 display: the snapshot holds its pixels with the display's own masks."""
    desktop_options = {"depth": 16}

    def test_snapshot_holds_the_displayed_pixels(self):
        folder = self.prepare_capture(ZONE)
        self.snapshot()
        left, top, right, bottom = ZONE
        expected = [[(widened(r >> 3, 5), widened(g >> 2, 6), widened(b >> 3, 5))
                     for r, g, b in (picture_pixel(x, y) for x in range(left, right))] for y in range(top, bottom)]
        self.assertEqual(pixel_rows(self.wait_file(folder / "Capture1.png")), expected)


if __name__ == "__main__":
    unittest.main()
