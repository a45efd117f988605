"""Snapshots: exact pixels, numbered files, and files already there never replaced; the
folder's snapshots as one PDF."""
import os
import re
import shutil
import signal
import subprocess
import time
import unittest
from pathlib import Path

from desktop import CHOOSER_TITLE, PROGRAM, Desktop, DesktopTestCase, dimmed, picture_pixel
from mouse import drag
from picture import decode_png, first_difference
from plain_rename_mount import PlainRenameMount, needs_fuse
from scenarios import PdfScenarios, SnapshotScenarios, Waiting

ZONE = (20, 30, 220, 170)


class Snapshot(SnapshotScenarios, DesktopTestCase):
    """The scenarios that the Windows program passes too."""

    paint_picture = True

    def test_screen_copy_goes_through_shared_memory(self):
        # Else the copies over the X protocol below would prove nothing of their own.
        folder = self.prepare_capture(ZONE)
        self.snapshot()
        self.wait_file(folder / "Capture1.png")
        segments = self.desktop.program_shared_segments()
        self.assertTrue(segments)
        # Each marked for removal (SHM_DEST in its mode, written in octal), and still
        # attached by the server, which wrote the snapshot through it.
        SHM_DEST = 0o1000
        self.assertEqual([bool(int(row[2], 8) & SHM_DEST) for row in segments], [True] * len(segments))


class Pdf(PdfScenarios, DesktopTestCase):
    """"Créer le PDF", as the Windows program does it."""

    paint_picture = True


class SegmentOfAKilledProgram(DesktopTestCase):
    """The program is killed while the X server attaches its first segment (for the
    first snapshot's copy of the zone): the segment was marked for removal before, so
    the system frees it with the process instead of keeping it until the next boot."""
    program_env = {"LD_PRELOAD": os.environ.get("ORBALISE_KILLED_IN_SHM_ATTACH", "")}

    def test_no_segment_outlives_the_program(self):
        pid = self.desktop.program.pid
        self.addCleanup(remove_segments_made_by, pid)  # what a failure would leave on the machine
        self.prepare_capture(ZONE)
        self.snapshot()
        self.assertEqual(self.desktop.wait_exit(), -signal.SIGKILL)
        self.assertEqual(segments_made_by(pid), [])


class MemoryAtRest(Waiting, DesktopTestCase):
    """Between snapshots the program keeps the shared memory of one copy of the zone, for
    the next snapshot, and nothing of the overlay: its dimmed copy of the screen stays
    on the X server, where cairo's shared memory for sending it pictures is not needed."""

    def test_only_a_copy_of_the_zone_is_kept(self):
        pid = self.desktop.program.pid
        at_start = segment_sizes_made_by(pid)
        folder = self.prepare_capture(ZONE)  # the overlay over the whole screen, the zone dragged on it
        self.assertEqual(segment_sizes_made_by(pid), at_start)
        for number in (1, 2):
            self.snapshot()
            self.wait_file(folder / f"Capture{number}.png")
            left, top, right, bottom = ZONE
            self.assertEqual(segment_sizes_made_by(pid), sorted(at_start + [(right - left) * (bottom - top) * 4]))


def segments_made_by(pid):
    """The shared memory segments of the system that process `pid` made: their ids."""
    rows = [line.split() for line in Path("/proc/sysvipc/shm").read_text().splitlines()[1:]]
    return [row[1] for row in rows if int(row[4]) == pid]


def segment_sizes_made_by(pid):
    """The sizes in bytes of the segments that process `pid` made and that still exist,
    in order."""
    rows = [line.split() for line in Path("/proc/sysvipc/shm").read_text().splitlines()[1:]]
    return sorted(int(row[3]) for row in rows if int(row[4]) == pid)


def remove_segments_made_by(pid):
    for segment in segments_made_by(pid):
        subprocess.run(["ipcrm", "-m", segment], check=False, timeout=30)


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
        temporary = re.fullmatch(r"create (/ordre/orbalise-[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{8}-[0-9A-F]{16}-[0-9A-F]{8}\.tmp)",
                                 steps[0])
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


class SnapshotAfterTheDesktopScalesBy2(Waiting, DesktopTestCase):
    """The desktop's scaling factor goes from 1 to 2 while the program runs (through its
    settings manager): GTK draws the window twice as large, and the zone, the mouse and
    the snapshot stay in the screen's own pixels."""

    def before_start(self):
        self.desktop.run_settings_manager(Xft_DPI=96 * 1024, Gdk_WindowScalingFactor=1)

    def test_window_doubles_and_the_zone_keeps_screen_pixels(self):
        self.desktop.change_settings(Gdk_WindowScalingFactor=2)
        self.wait_for(lambda: self.desktop.geometry(self.main_window)[2:] == (2 * 447, 2 * 350), 15, 0.05,
                      "the window at twice the size")
        self.desktop.scale = 2
        zone = (21, 31, 121, 101)  # odd corners: half pixels of GTK's
        folder = self.prepare_capture(zone)
        self.snapshot()
        self.assert_snapshot(folder / "Capture1.png", zone)


class ScreenDepths(Waiting, unittest.TestCase):
    """Every true-colour depth of an X screen: 5-5-5, 5-6-5, 8-8-8 and 10-10-10. With no
    compositing manager the program paints the overlay's dimmed screen itself, from its
    own copy of the screen in that format; the snapshot holds the displayed pixels
    exactly (the 8 high bits of a 10-bit channel, the bits of a narrow one repeated)."""
    DEPTHS = (15, 16, 24, 30)
    ZONE = (10, 20, 170, 120)  # clear of the main window, centred on 800 × 600

    def test_overlay_shows_the_screen_dimmed_and_the_snapshot_is_exact(self):
        for depth in self.DEPTHS:
            with self.subTest(depth=depth):
                desktop = Desktop(depth=depth, width=800, height=600)
                try:
                    self.check_depth(desktop)
                finally:
                    desktop.close()

    def check_depth(self, d):
        shown = d.format.shown
        d.start()
        folder = d.choose_new_folder()
        d.paint_root_picture()
        d.press_button("Sélectionner la zone")
        d.wait_overlay()
        # Through the program's copy, blended, then stored by the screen again: one step
        # of the narrowest channel apart at most.
        area = (30, 40, 40, 30)

        def mismatches():
            rows = d.screen_pixels(*area)
            return [(x, y, pixel) for y, row in enumerate(rows, area[1]) for x, pixel in enumerate(row, area[0])
                    if any(abs(a - b) > d.format.step()
                           for a, b in zip(pixel, shown(dimmed(shown(picture_pixel(x, y))))))]
        try:
            self.wait_for(lambda: not mismatches(), 15, 0.1, "the screen dimmed under the overlay")
        except AssertionError:
            self.fail(f"under the overlay, first pixels {mismatches()[:3]}")
        left, top, right, bottom = self.ZONE
        drag(d, (left, top), (right, bottom))
        d.wait_overlay_gone()
        d.wait_label(f"Zone : ({left},{top})-({right},{bottom})")
        d.press_button("Prendre un cliché")
        width, height, rgb = decode_png(self.wait_file(folder / "Capture1.png"))
        self.assertEqual((width, height), (right - left, bottom - top))
        expected = bytes(c for y in range(top, bottom) for x in range(left, right) for c in shown(picture_pixel(x, y)))
        if rgb != expected:
            self.fail(f"pixel {first_difference(rgb, expected, width)} differs from the screen")


if __name__ == "__main__":
    unittest.main()
