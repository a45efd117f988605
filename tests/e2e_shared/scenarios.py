"""Scenarios that the Windows program under Wine and the native Linux program must both
pass, written once against a small program driver that each suite implements with its
own means (winprobe and Windows paths; AT-SPI, the X server and POSIX paths).

The driver is the test case itself; it provides:

    new_folder(name) -> Path        an empty folder that the program may write into
    shown_path(path) -> str         that path as the program shows it
    choose_folder(path)             picks a folder in the system's chooser, as a person does
    open_overlay()                  clicks "Sélectionner la zone" and waits for the overlay
    open_folder_chooser(), cancel_folder_chooser()   the system's chooser, left with Cancel
    overlay_is_up() -> bool
    drag(start, end, button=1)      on the overlay, with the mouse
    select_zone(left, top, right, bottom)   opens the overlay, drags, waits for the label
    snapshot()                      clicks "Prendre un cliché"
    create_pdf()                    clicks "Créer le PDF"
    label(prefix) -> str            the main window's label that starts with prefix
    wait_label(prefix, text)
    dismiss_box(starting) -> (title, text)  waits for a box saying that, clicks OK
    message_boxes() -> [(title, text)]      the boxes up now
    sound_ticked() -> bool, click_sound()   "Activer le son"
    automatic_ticked() -> bool, click_automatic()   "Cliché automatique"
    temporary_folder() -> Path      where the program makes its temporary files
    system_reason(code) -> str      the system's words, as the program shows them, for
                                    the failure that Linux reports with that errno code
    close_program()                 closes the main window with Alt+F4, waits for the end
    SOUND_COPY                      a regular expression for the sound's temporary copies
    keys(*names)                    key presses, as xdotool names them
    desktop.xdotool(*args)          runs xdotool on the program's display
    focus_another_program(away_from)   another program's window, outside that zone, takes
                                    the keyboard focus as a person gives it
    another_program_has_the_focus() -> bool
    box_in_front() -> bool          a box of the program's is above the other program
    desktop.display                 the X display's name

and setUp() has put the known picture (picture.py) on the whole screen.

The scenarios on two monitors start a desktop for each layout instead, and their driver
provides besides (rectangles as (left, top, right, bottom)):

    start_desktop(monitors)         self.desktop: an X server with those monitors (a
                                    layout of xorg_dummy.LAYOUTS), the program started
    program_origin(monitors)        the root window's point that is 0,0 for the program
    program_monitors()              the monitors as the program's system reports them,
                                    the primary one first, in the program's coordinates
    main_window_area()              the main window on the root window
    main_window_monitor()           the monitor that the system says holds it, in the
                                    program's coordinates
    move_main_window(by)            drags it by its title bar by (dx, dy) root pixels
    paint_picture()                 the known picture on the whole root window
    overlay_rect()                  the overlay's place, in the program's coordinates
    shown_under_overlay(rgb)        what a pixel of the picture looks like under it"""
import contextlib
import errno
import os
import re
import shutil
import subprocess
import threading
import time
import unittest

import pdf_readers
import xorg_dummy
from changing_picture import ChangingPicture
from picture import crop, decode_png, first_difference, picture, screen_rows, zone_rgb
from slide_show import SlideShow
from waiting import wait_for

REFUSAL = "Veuillez d\u2019abord définir la zone et le dossier."
PDF_WITHOUT_FOLDER = "Veuillez d\u2019abord choisir le dossier."
PDF_WITHOUT_SNAPSHOTS = "Aucun cliché à réunir dans ce dossier."
PDF_SAVED = "PDF enregistré : "
CANNOT_CREATE = "Impossible de créer le fichier"
CANNOT_WRITE = "Impossible d\u2019écrire le fichier"
# How soon a press must be served: far less than a snapshot written in the message
# loop would make the later presses of a burst wait.
SERVED_WITHIN = 0.5
NO_ZONE = "Zone : (0,0)-(0,0)"


def error_box_text(message):
    """The message as the error box shows it: ended with a full stop."""
    return message if message.endswith(".") else message + "."


def overlaps(a, b):
    """Whether two rectangles (left, top, right, bottom) share a pixel."""
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def edges(monitor):
    """(left, top, width, height) as (left, top, right, bottom)."""
    left, top, width, height = monitor
    return left, top, left + width, top + height


def inside(a, b):
    """Whether rectangle a (left, top, right, bottom) lies within b."""
    return b[0] <= a[0] and b[1] <= a[1] and a[2] <= b[2] and a[3] <= b[3]


class Waiting:
    def wait_for(self, predicate, timeout=30, interval=0.2, what="condition"):
        return wait_for(predicate, timeout, interval, what)

    def wait_file(self, path):
        self.wait_for(lambda: path.exists(), 30, 0.1, f"{path.name} to be written")
        return path

    def assert_snapshot(self, path, zone):
        """The file holds exactly the picture's pixels of zone (root pixels)."""
        width, height, rgb = decode_png(self.wait_file(path))
        left, top, right, bottom = zone
        self.assertEqual((width, height), (right - left, bottom - top))
        expected = zone_rgb(zone)
        if rgb != expected:
            self.fail(f"{path.name}: pixel {first_difference(rgb, expected, width)} differs from the screen")

    def files_in(self, folder):
        return sorted(os.listdir(folder))

    def mount_tmpfs(self, name, options):
        """A new folder that is a tmpfs mounted with those options, gone after the test.
        Needs root."""
        folder = self.new_folder(name)
        subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", str(folder)], check=True, timeout=30)
        self.addCleanup(subprocess.run, ["umount", "-l", str(folder)], check=False, timeout=30)
        return folder


class SnapshotScenarios(Waiting):
    """Numbered files with the zone's exact pixels; refusals and a lost folder."""

    def test_refusals_use_no_number(self):
        self.snapshot()
        self.dismiss_box(REFUSAL)
        folder = self.new_folder("refus")
        self.choose_folder(folder)
        self.snapshot()
        self.dismiss_box(REFUSAL)
        self.open_overlay()
        self.drag((100, 100), (100, 100))  # a click: an empty zone
        self.wait_label("Zone : ", "Zone : (100,100)-(100,100)")
        self.snapshot()
        self.assertEqual(self.dismiss_box(REFUSAL), ("Orbalise", REFUSAL))  # titled with the program's name
        self.assertEqual(self.label("Cliché n°"), "Cliché n°")
        self.assertEqual(self.files_in(folder), [])
        # The first accepted snapshot is still number 1.
        self.select_zone(20, 30, 120, 90)
        self.snapshot()
        self.assert_snapshot(folder / "Capture1.png", (20, 30, 120, 90))
        self.wait_label("Cliché n°", "Cliché n°1")

    def test_numbering_restarts_with_a_new_folder_and_never_replaces_a_file(self):
        first = self.new_folder("premier")
        self.choose_folder(first)
        self.wait_label("Dossier : ", "Dossier : " + self.shown_path(first))
        zone = (37, 41, 337, 241)
        self.select_zone(*zone)
        for number in (1, 2, 3):
            self.snapshot()
            self.assert_snapshot(first / f"Capture{number}.png", zone)
            self.wait_label("Cliché n°", f"Cliché n°{number}")

        second = self.new_folder("second")
        self.choose_folder(second)
        self.snapshot()
        self.assert_snapshot(second / "Capture1.png", zone)
        self.wait_label("Cliché n°", "Cliché n°1")

        # Back in the first folder the numbering restarts, but 1 to 3 are taken.
        before = {name: (first / name).read_bytes() for name in self.files_in(first)}
        self.choose_folder(first)
        self.snapshot()
        self.assert_snapshot(first / "Capture4.png", zone)
        self.wait_label("Cliché n°", "Cliché n°4")
        self.assertEqual({name: (first / name).read_bytes() for name in before}, before)
        self.assertEqual(self.files_in(first), [f"Capture{n}.png" for n in (1, 2, 3, 4)])

    def test_existing_capture_is_left_untouched(self):
        folder = self.new_folder("existant")
        (folder / "Capture1.png").write_bytes(b"not a snapshot of ours")
        self.choose_folder(folder)
        self.select_zone(500, 40, 700, 140)
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (500, 40, 700, 140))
        self.wait_label("Cliché n°", "Cliché n°2")
        self.assertEqual((folder / "Capture1.png").read_bytes(), b"not a snapshot of ours")

    def test_one_pixel_zone(self):
        folder = self.new_folder("pixel")
        self.choose_folder(folder)
        self.select_zone(701, 99, 702, 100)
        self.snapshot()
        self.assert_snapshot(folder / "Capture1.png", (701, 99, 702, 100))

    def test_removed_folder_is_an_error_and_the_next_snapshot_works_once_it_is_back(self):
        folder = self.new_folder("disparu")
        self.choose_folder(folder)
        self.select_zone(50, 60, 250, 160)
        folder.rmdir()
        self.snapshot()
        title, text = self.dismiss_box("Impossible de créer le fichier")
        self.assertEqual((title, text), ("Orbalise", error_box_text(
            f'Impossible de créer le fichier "{self.shown_path(folder / "Capture1.png")}". '
            f'{self.system_reason(errno.ENOENT)}')))
        self.assertEqual(self.label("Cliché n°"), "Cliché n°1")
        folder.mkdir()
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (50, 60, 250, 160))
        self.wait_label("Cliché n°", "Cliché n°2")
        self.assertEqual(self.files_in(folder), ["Capture2.png"])


class FileSystemScenarios(Waiting):
    """Folders on file systems that refuse the snapshot: a clear box, nothing half
    written, and the next snapshot works once the cause is gone. Needs root."""

    def test_read_only_folder(self):
        folder = self.mount_tmpfs("lecture-seule", "ro,size=1m")
        self.choose_folder(folder)
        self.select_zone(50, 60, 250, 160)
        self.snapshot()
        title, text = self.dismiss_box("Impossible de créer le fichier")
        self.assertEqual((title, text), ("Orbalise", error_box_text(
            f'Impossible de créer le fichier "{self.shown_path(folder / "Capture1.png")}". '
            f'{self.system_reason(errno.EROFS)}')))
        self.assertEqual(self.files_in(folder), [])
        self.assertEqual(self.label("Cliché n°"), "Cliché n°1")
        subprocess.run(["mount", "-o", "remount,rw", str(folder)], check=True, timeout=30)
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (50, 60, 250, 160))
        self.assertEqual(self.files_in(folder), ["Capture2.png"])

    def test_full_disk_leaves_nothing_behind(self):
        folder = self.mount_tmpfs("plein", "size=64k")
        self.choose_folder(folder)
        self.select_zone(0, 0, 800, 600)  # far more than 64 KiB of PNG
        self.snapshot()
        title, text = self.dismiss_box(CANNOT_WRITE)
        self.assertEqual((title, text), ("Orbalise", error_box_text(
            f'{CANNOT_WRITE} "{self.shown_path(folder / "Capture1.png")}". '
            f'{self.system_reason(errno.ENOSPC)}')))
        self.assertEqual(self.files_in(folder), [])
        # Still answering: a small zone fits.
        self.select_zone(0, 0, 8, 8)
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (0, 0, 8, 8))
        self.assertEqual(self.files_in(folder), ["Capture2.png"])


class PdfScenarios(Waiting):
    """"Créer le PDF": the folder's snapshots, earlier runs' included, in one PDF whose
    pages poppler and MuPDF draw exactly as the snapshots are; a file that is no
    picture named and left out; a taken name never replaced; nothing written on a full
    disk."""

    def assert_pages_are(self, pdf, snapshots):
        status, said = pdf_readers.qpdf_check(pdf)
        self.assertEqual(status, 0, said)
        expected = [decode_png(path) for path in snapshots]
        for reader in pdf_readers.READERS:
            pages = pdf_readers.drawn_pages(pdf, reader)
            self.assertEqual(len(pages), len(expected), reader)
            for page, snapshot, path in zip(pages, expected, snapshots):
                with self.subTest(reader=reader, page=path.name):
                    self.assertEqual(page[:2], snapshot[:2])
                    if page[2] != snapshot[2]:
                        self.fail(f"{reader}: pixel {first_difference(page[2], snapshot[2], page[0])} of the page of "
                                  f"{path.name} differs")

    def test_the_folders_snapshots_in_one_pdf_drawn_exactly(self):
        self.create_pdf()
        self.assertEqual(self.dismiss_box(PDF_WITHOUT_FOLDER), ("Orbalise", PDF_WITHOUT_FOLDER))
        folder = self.new_folder("cours")
        self.choose_folder(folder)
        self.create_pdf()
        self.assertEqual(self.dismiss_box(PDF_WITHOUT_SNAPSHOTS), ("Orbalise", PDF_WITHOUT_SNAPSHOTS))
        self.assertEqual(self.files_in(folder), [])

        for number, zone in enumerate(((20, 30, 220, 170), (301, 57, 438, 82), (500, 40, 800, 240)), 1):
            self.select_zone(*zone)
            self.snapshot()
            self.assert_snapshot(folder / f"Capture{number}.png", zone)
        # A snapshot of an earlier run, and a file under a snapshot's name that is none.
        shutil.copyfile(folder / "Capture1.png", folder / "Capture12.png")
        (folder / "Capture7.png").write_bytes(b"pas une image")
        self.wait_label("Cliché n°", "Cliché n°3")

        self.create_pdf()
        self.assertEqual(self.dismiss_box(PDF_SAVED), ("Orbalise", "PDF enregistré : Captures1-12.pdf (4 pages).\n\n"
                                                       "Laissés de côté :\nCapture7.png : ce n\u2019est pas une image PNG"))
        pdf = folder / "Captures1-12.pdf"
        self.assert_pages_are(pdf, [folder / name for name in ("Capture1.png", "Capture2.png", "Capture3.png",
                                                               "Capture12.png")])
        info = pdf_readers.document_info(pdf)
        self.assertEqual((info["Title"], info["Producer"], info["PDF version"]), ("Orbalise \u2013 cours", "Orbalise", "1.4"))
        self.assertEqual(self.label("Cliché n°"), "Cliché n°3")

        # Once more: the name is taken, and the file there stays as it is.
        first = pdf.read_bytes()
        self.create_pdf()
        self.assertTrue(self.dismiss_box(PDF_SAVED)[1].startswith("PDF enregistré : Captures1-12 (2).pdf (4 pages)."))
        self.assertEqual(pdf.read_bytes(), first)
        self.assertEqual(self.files_in(folder), ["Capture1.png", "Capture12.png", "Capture2.png", "Capture3.png",
                                                 "Capture7.png", "Captures1-12 (2).pdf", "Captures1-12.pdf"])

    @unittest.skipUnless(os.geteuid() == 0, "mounting a full file system needs root")
    def test_a_full_disk_writes_no_pdf_and_says_why(self):
        made = self.new_folder("faits")
        self.choose_folder(made)
        self.select_zone(0, 0, 400, 300)
        for number in (1, 2):
            self.snapshot()
            self.wait_file(made / f"Capture{number}.png")
        # Room for the snapshots and half as much again: far from enough for the PDF.
        pages = sum((path.stat().st_size + 4095) // 4096 for path in made.iterdir())
        folder = self.mount_tmpfs("plein", f"size={(pages + pages // 2) * 4}k")
        for name in ("Capture1.png", "Capture2.png"):
            shutil.copyfile(made / name, folder / name)
        self.choose_folder(folder)
        self.create_pdf()
        title, text = self.dismiss_box(CANNOT_WRITE)
        self.assertEqual((title, text), ("Orbalise", error_box_text(
            f'{CANNOT_WRITE} "{self.shown_path(folder / "Captures1-2.pdf")}". {self.system_reason(errno.ENOSPC)}')))
        self.assertEqual(self.files_in(folder), ["Capture1.png", "Capture2.png"])
        # With room, the button works again.
        subprocess.run(["mount", "-o", f"remount,size={pages * 3 * 4}k", str(folder)], check=True, timeout=30)
        self.create_pdf()
        self.assertEqual(self.dismiss_box(PDF_SAVED), ("Orbalise", "PDF enregistré : Captures1-2.pdf (2 pages)."))
        self.assertEqual(pdf_readers.qpdf_check(folder / "Captures1-2.pdf")[0], 0)


class ShutterSoundScenarios(Waiting):
    """The sound plays from a copy in the temporary folder, which never outlives it,
    and a sound never costs a snapshot."""

    ZONE = (40, 50, 240, 150)

    def setUp(self):
        super().setUp()
        self.temp = self.temporary_folder()
        self.before = set(os.listdir(self.temp))
        self.folder = self.new_folder("son")
        self.choose_folder(self.folder)
        self.select_zone(*self.ZONE)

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
        self.assertTrue(self.sound_ticked())
        self.snapshot()
        seen = self.watch(1.0)
        self.assertTrue(any(re.fullmatch(self.SOUND_COPY, name) for name in seen), seen)
        self.assert_snapshot(self.folder / "Capture1.png", self.ZONE)
        self.wait_for(lambda: not self.new_files(), 15, 0.2, "the temporary files to go")

    def test_quick_snapshots_leave_no_temporary_file(self):
        self.snapshot()
        self.snapshot()
        self.snapshot()
        for number in (1, 2, 3):
            self.assert_snapshot(self.folder / f"Capture{number}.png", self.ZONE)
        self.wait_for(lambda: not self.new_files(), 15, 0.2, "the temporary files to go")

    def test_unticked_box_makes_no_file(self):
        self.click_sound()
        self.wait_for(lambda: not self.sound_ticked(), 10, 0.2, "the box to be unticked")
        self.snapshot()
        self.assertEqual(self.watch(2.0), set())
        self.assert_snapshot(self.folder / "Capture1.png", self.ZONE)

    def test_closing_the_program_while_the_sound_plays_leaves_nothing(self):
        self.snapshot()
        self.wait_for(lambda: self.new_files(), 5, 0.02, "the sound's copy")
        self.close_program()
        self.assertEqual(self.new_files(), set())
        self.assert_snapshot(self.folder / "Capture1.png", self.ZONE)

    def test_unusable_temporary_folder_costs_no_snapshot(self):
        moved = self.temp.with_name(self.temp.name + "-moved")
        self.temp.rename(moved)
        self.temp.write_text("not a folder")
        self.addCleanup(lambda: (self.temp.unlink(), moved.rename(self.temp)))
        self.snapshot()
        self.assert_snapshot(self.folder / "Capture1.png", self.ZONE)
        self.wait_label("Cliché n°", "Cliché n°1")
        time.sleep(1.0)
        self.assertEqual(self.message_boxes(), [], "something was shown")


def identity_digest(text):
    """The program's digest of a computer's or a system start's identity: 32-bit FNV-1a
    of its UTF-8 bytes."""
    digest = 0x811C9DC5
    for byte in text.encode():
        digest = ((digest ^ byte) * 0x01000193) & 0xFFFFFFFF
    return digest


def staged_name(computer, boot, process, started, unique):
    """The name of a file being written, as the program names it after its writer."""
    return f"orbalise-{computer:08X}-{boot:08X}-{process:08X}-{started:016X}-{unique:08X}.tmp"


class EndingScenarios(Waiting):
    """An end that the system announces while snapshots are still being written (the end
    of the session; natively a signal) finishes them first: each number the program gave
    is a whole file, and no file being written is left. A file that a writer left half
    written as it ended (killed, a power cut) goes when its folder is chosen again; the
    program's own, another computer's, and a file that only looks like one stay.

    The driver provides besides:

        end_session()                   ends the session (natively: SIGTERM) the way the
                                        system does, waits for the program to end, and
                                        returns its exit code
        ENDED_IN_ORDER                  that exit code when the program ended in order
        program_writer()                the running program as the names of its files
                                        give their writer: (computer, boot, process, started)

    on a screen of SCREEN's size, taller than the others: a large zone of noise (which
    compresses slowly) above the main window, so that each file takes a while."""

    SCREEN = (2560, 2048)
    ZONE = (0, 0, 2559, 800)
    NO_PROCESS = 0x7FFFFFFC  # past any process id of Linux and of Windows

    def test_an_announced_end_finishes_every_snapshot_taken(self):
        self.assertEqual(self.snapshots_then(self.end_session, "fin"), self.ENDED_IN_ORDER)

    def snapshots_then(self, end, folder_name):
        """Presses for snapshots without a pause, quicker than their files are written,
        and ends the program with `end` once a file is being written: each number given
        is a whole file of the zone's picture, and the folder holds nothing else.
        Returns what `end` returned."""
        folder = self.new_folder(folder_name)
        self.choose_folder(folder)
        self.select_zone(*self.ZONE)
        self.click_sound()  # the presses come quicker without it
        self.wait_for(lambda: not self.sound_ticked(), 10, 0.2, "the sound's box to be unticked")
        left, top, right, bottom = self.ZONE
        with ChangingPicture(self.desktop.display, self.ZONE, interval=3600) as screen:
            pass  # its picture stays on the screen, without the test's connection
        with self.pressing():
            self.wait_for(lambda: any(name.endswith(".tmp") for name in self.files_in(folder)), 30, 0.02,
                          "a file being written")
            ended = end()
        names = self.files_in(folder)
        self.assertGreater(len(names), 0)
        self.assertEqual(names, sorted(f"Capture{n}.png" for n in range(1, len(names) + 1)))
        for name in names:
            width, height, rgb = decode_png(folder / name)
            self.assertEqual((width, height), (right - left, bottom - top))
            self.assertEqual(screen.number_of(rgb), 0, f"{name} is not the zone's picture")
        return ended

    @contextlib.contextmanager
    def pressing(self):
        """The shortcut pressed again and again, from another thread, until the end."""
        done = threading.Event()

        def press():
            try:
                while not done.is_set():
                    self.keys(ShortcutScenarios.SHORTCUT)
            except subprocess.CalledProcessError:
                pass  # the display went with the end

        presser = threading.Thread(target=press, daemon=True)
        presser.start()
        try:
            yield
        finally:
            done.set()
            presser.join(timeout=60)

    def test_choosing_a_folder_removes_only_what_an_ended_writer_left(self):
        folder = self.new_folder("restes")
        computer, boot, process, started = self.program_writer()
        ended = [
            staged_name(computer, boot, process, started + 1, 1),  # an ended process whose id the program has now
            staged_name(computer, boot ^ 1, process, started, 2),  # a process of an earlier start of the system
            staged_name(computer, boot, self.NO_PROCESS, started, 3),
        ]
        kept = [
            staged_name(computer, boot, process, started, 4),  # the program's own
            staged_name(computer ^ 1, boot, self.NO_PROCESS, started, 5),  # another computer's
            staged_name(computer, boot, process, started + 1, 6).lower(),
            staged_name(computer, boot, process, started + 1, 7) + ".bak",
            "orb0123ABCD.tmp",  # the names of files being written before they named their writer
            "Capture1.png",
        ]
        for name in ended + kept:
            (folder / name).write_bytes(b"half a snapshot")
        self.choose_folder(folder)
        self.assertEqual(self.files_in(folder), sorted(kept))


class ZoneScenarios(Waiting):
    """The zone overlay and its label, driven with the mouse and the keyboard."""

    def clear_zone(self):
        """Closes the overlay without a drag (Alt+F4), which leaves no zone."""
        self.open_overlay()
        self.close_overlay()
        self.wait_label("Zone : ", NO_ZONE)

    def close_overlay(self):
        self.keys("alt+F4")
        self.wait_for(lambda: not self.overlay_is_up(), 20, 0.1, "the overlay to close")

    def test_every_drag_direction_between_the_same_points_gives_the_same_zone(self):
        corners = {"down-right": ((100, 80), (321, 243)), "up-left": ((321, 243), (100, 80)),
                   "down-left": ((321, 80), (100, 243)), "up-right": ((100, 243), (321, 80))}
        for direction, (start, end) in corners.items():
            with self.subTest(direction=direction):
                self.open_overlay()
                self.drag(start, end)
                self.wait_label("Zone : ", "Zone : (100,80)-(321,243)")
                self.clear_zone()  # so that each direction is seen on its own

    def test_any_button_drags(self):
        self.open_overlay()
        self.drag((500, 400), (450, 300), button=3)
        self.wait_label("Zone : ", "Zone : (450,300)-(500,400)")

    def test_click_without_movement_stores_an_empty_zone(self):
        self.open_overlay()
        self.drag((640, 512), (640, 512))
        self.wait_label("Zone : ", "Zone : (640,512)-(640,512)")

    def test_escape_does_nothing_and_alt_f4_clears_the_zone(self):
        self.open_overlay()
        self.drag((30, 40), (50, 70))
        self.wait_label("Zone : ", "Zone : (30,40)-(50,70)")

        self.open_overlay()
        self.keys("Escape")
        time.sleep(1.0)
        self.assertTrue(self.overlay_is_up(), "Escape closed the overlay")
        self.close_overlay()
        self.wait_label("Zone : ", NO_ZONE)


class ModalLoopPressScenarios(Waiting):
    """A press of the shortcut while a modal loop of the program runs: the keys, or
    where no program may hold keys, the command the desktop runs for them (the
    driver's press_shortcut)."""

    SHORTCUT = "ctrl+alt+shift+c"

    def press_shortcut(self):
        self.keys(self.SHORTCUT)

    def test_a_press_while_a_modal_loop_of_the_program_runs_does_nothing(self):
        # Its command would run in the middle of another: a picture of the overlay or of
        # the chooser, a box inside a box.
        folder = self.new_folder("pendant")
        self.choose_folder(folder)
        zone = (20, 30, 180, 120)
        self.select_zone(*zone)

        def error_box():
            folder.rmdir()
            self.snapshot()
            self.wait_for(lambda: any(text.startswith(CANNOT_CREATE) for _, text in self.message_boxes()), 20, 0.2,
                          "the error box")
            folder.mkdir()  # a snapshot taken now would be written

        def close_overlay():
            self.drag(zone[:2], zone[2:])
            self.wait_label("Zone : ", "Zone : (20,30)-(180,120)")

        loops = [("overlay", self.open_overlay, close_overlay),
                 ("folder chooser", self.open_folder_chooser, self.cancel_folder_chooser),
                 ("message box", error_box, lambda: self.dismiss_box(CANNOT_CREATE))]
        for name, open_loop, close_loop in loops:
            with self.subTest(loop=name):
                open_loop()
                self.press_shortcut()
                time.sleep(1.5)
                self.assertEqual(self.files_in(folder), [])
                close_loop()
                time.sleep(1.0)  # nor is the press served once the loop is over
                self.assertEqual(self.files_in(folder), [])
        self.press_shortcut()
        self.assert_snapshot(folder / "Capture2.png", zone)  # 1 went to the failed snapshot
        self.wait_label("Cliché n°", "Cliché n°2")


class ShortcutScenarios(ModalLoopPressScenarios):
    """Ctrl+Alt+Shift+C while another program has the focus."""

    def test_from_another_program_it_writes_the_next_file_and_leaves_the_focus_there(self):
        folder = self.new_folder("raccourci")
        self.choose_folder(folder)
        zone = (20, 30, 180, 120)
        self.select_zone(*zone)
        self.focus_another_program(away_from=zone)
        self.keys(self.SHORTCUT)
        self.assert_snapshot(folder / "Capture1.png", zone)
        self.wait_label("Cliché n°", "Cliché n°1")
        self.keys(self.SHORTCUT)
        self.assert_snapshot(folder / "Capture2.png", zone)
        self.wait_label("Cliché n°", "Cliché n°2")
        self.assertTrue(self.another_program_has_the_focus())

    def test_holding_the_keys_takes_one_snapshot(self):
        folder = self.new_folder("maintenu")
        self.choose_folder(folder)
        self.select_zone(10, 10, 60, 40)
        self.focus_another_program(away_from=(10, 10, 60, 40))
        self.desktop.xdotool("keydown", self.SHORTCUT)
        time.sleep(2.0)  # well past the keyboard's repeat delay
        self.desktop.xdotool("keyup", self.SHORTCUT)
        self.wait_file(folder / "Capture1.png")
        time.sleep(1.0)
        self.assertEqual(self.files_in(folder), ["Capture1.png"])

    def test_without_a_zone_the_refusal_comes_to_the_front(self):
        self.focus_another_program()
        self.keys(self.SHORTCUT)
        self.wait_for(lambda: [text for _, text in self.message_boxes()] == [REFUSAL], 20, 0.2, "the refusal")
        self.wait_for(self.box_in_front, 20, 0.2, "the refusal in front")

    def test_quick_presses_each_keep_the_picture_of_their_moment(self):
        # Under pictures that change every 100 ms and compress slowly, ten presses 100 ms
        # apart: ten files in press order, each holding the picture that was on the
        # screen when its press came, so each press was served at once, while the files
        # of the ones before were still being written.
        folder = self.new_folder("rafale")
        self.choose_folder(folder)
        zone = (0, 0, 1279, 280)  # above the main window, in the middle of the screen
        self.select_zone(*zone)
        with ChangingPicture(self.desktop.display, zone) as screen:
            presses = []
            for _ in range(10):
                begun = time.monotonic()
                self.keys(self.SHORTCUT)
                presses.append((begun, time.monotonic()))
                time.sleep(max(0.0, begun + 0.1 - time.monotonic()))
            for number in range(1, 11):
                self.wait_file(folder / f"Capture{number}.png")
        self.wait_label("Cliché n°", "Cliché n°10")
        self.assertEqual(self.files_in(folder), sorted(f"Capture{n}.png" for n in range(1, 11)))
        for number, (begun, ended) in enumerate(presses, start=1):
            width, height, rgb = decode_png(folder / f"Capture{number}.png")
            self.assertEqual((width, height), (zone[2] - zone[0], zone[3] - zone[1]))
            shown = screen.number_of(rgb)
            self.assertIsNotNone(shown, f"Capture{number}.png holds none of the pictures")
            on_from = screen.shown[shown][0]
            on_until = screen.shown[shown + 1][1] if shown + 1 < len(screen.shown) else float("inf")
            self.assertTrue(on_from <= ended + SERVED_WITHIN and on_until >= begun,
                            f"Capture{number}.png holds the picture of {on_from - begun:+.2f} s from its press")

class AutomaticSnapshotScenarios(Waiting):
    """"Cliché automatique": slides painted in the zone with real timing (cuts, a fade, a
    blinking caret, a slide seen before, a lecture with its speaker's video and
    captions) give one file for each new slide once it has settled, holding that slide
    exactly; the button and the shortcut still save."""

    ZONE = (20, 30, 380, 300)  # clear of the main window and its boxes

    def slide_show(self, zone):
        """The slides in a window of another program over `zone`; a desktop whose screen
        is not the X display's paints them its own way."""
        return SlideShow(self.desktop.display, zone)

    def press_shortcut(self):
        self.keys(ShortcutScenarios.SHORTCUT)

    def assert_slides(self, show, folder, expected):
        """The files of `folder` are Capture1.png … in that order, each holding exactly
        one of the slides that `expected` allows for it (slide_show's names)."""
        self.assertEqual(self.files_in(folder), sorted(f"Capture{n}.png" for n in range(1, len(expected) + 1)))
        for number, allowed in enumerate(expected, 1):
            width, height, rgb = decode_png(folder / f"Capture{number}.png")
            self.assertEqual((width, height), (show.width, show.height))
            self.assertIn(show.slide_of(rgb), allowed, f"Capture{number}.png")

    def test_each_new_settled_slide_is_saved_once_exactly_and_the_button_still_saves(self):
        self.click_automatic()
        self.assertEqual(self.dismiss_box(REFUSAL), ("Orbalise", REFUSAL))
        self.assertFalse(self.automatic_ticked())

        folder = self.new_folder("automatique")
        self.choose_folder(folder)
        self.select_zone(*self.ZONE)
        with self.slide_show(self.ZONE) as show:
            show.cut("A")
            self.click_automatic()
            self.wait_for(self.automatic_ticked, 10, 0.1, "the box to be ticked")

            def lecture(show, at):
                at(3.0)
                show.cut("B")
                at(6.0)
                show.fade("C", 0.5)
                show.blink_caret(4.0)  # in C, still, from its first moment
                at(11.0)
                show.cut("A")  # seen before

            show.play(lecture)
            show.wait()
            time.sleep(2.5)  # A has been still long enough
            self.assert_slides(show, folder, [{"A"}, {"B"}, {"C", "C+caret"}])
            self.wait_label("Cliché n°", "Cliché n°3")

            self.snapshot()  # a duplicate, asked for
            self.wait_file(folder / "Capture4.png")
            self.wait_label("Cliché n°", "Cliché n°4")

            # What the shortcut saves counts as saved: unticked meanwhile, so that however
            # late the press is served, automatic snapshots cannot save D first.
            self.click_automatic()
            self.wait_for(lambda: not self.automatic_ticked(), 10, 0.1, "the box to be unticked")
            show.cut("D")
            self.press_shortcut()
            self.wait_file(folder / "Capture5.png")
            self.wait_label("Cliché n°", "Cliché n°5")
            self.click_automatic()
            self.wait_for(self.automatic_ticked, 10, 0.1, "the box to be ticked")
            time.sleep(2.5)  # D has been still long enough
            # Checked while D is still shown: once the slides' window goes, the picture
            # under it is new, and is saved a second later.
            self.assert_slides(show, folder, [{"A"}, {"B"}, {"C", "C+caret"}, {"A"}, {"D"}])
            self.assertEqual(self.label("Cliché n°"), "Cliché n°5")
            self.assertTrue(self.automatic_ticked())
            self.assertEqual(self.message_boxes(), [])

    def test_a_lecture_with_the_speakers_video_and_captions_saves_each_slide_once(self):
        """Slides A, B, A again and C, 4 s each, while the speaker's video plays above
        the captions and they change below it: each new slide once, exact outside the
        live parts, and at most one file more while the captions are learned."""
        folder = self.new_folder("cours")
        self.choose_folder(folder)
        self.select_zone(*self.ZONE)
        with self.slide_show(self.ZONE) as show:
            show.cut("A")
            show.start_live()
            self.click_automatic()
            self.wait_for(self.automatic_ticked, 10, 0.1, "the box to be ticked")

            def lecture(show, at):
                for seconds, name in ((4.0, "B"), (8.0, "A"), (12.0, "C")):
                    at(seconds)
                    show.cut(name)

            show.play(lecture)
            show.wait()
            time.sleep(3.0)  # C has been still long enough, at a look a second too
            show.stop_live()
            saved = []
            for name in self.files_in(folder):
                width, height, rgb = decode_png(folder / name)
                self.assertEqual((width, height), (show.width, show.height))
                saved.append(show.slide_of(rgb, outside_live=True))
        self.assertEqual(self.files_in(folder), sorted(f"Capture{n}.png" for n in range(1, len(saved) + 1)))
        slides = [name for index, name in enumerate(saved) if index == 0 or name != saved[index - 1]]
        self.assertEqual(slides, ["A", "B", "C"], saved)
        self.assertLessEqual(len(saved), 4, saved)
        self.assertEqual(self.message_boxes(), [])

    @unittest.skipUnless(os.geteuid() == 0, "mounting a full file system needs root")
    def test_a_full_disk_shows_one_box_and_unticks_the_box(self):
        folder = self.mount_tmpfs("plein", "size=64k")  # a slide of noise takes far more
        self.choose_folder(folder)
        self.select_zone(*self.ZONE)
        with self.slide_show(self.ZONE) as show:
            show.cut("A")
            self.click_automatic()

            def new_slides(show, at):
                for seconds, name in ((2.5, "B"), (5.0, "C"), (7.5, "D")):
                    at(seconds)
                    show.cut(name)

            show.play(new_slides)
            self.wait_for(lambda: any(text.startswith(CANNOT_WRITE) for _, text in self.message_boxes()), 30, 0.2,
                          "the error box")
            self.assertFalse(self.automatic_ticked())
            show.wait()
            self.assertEqual(len(self.message_boxes()), 1)
        self.assertEqual(self.dismiss_box(CANNOT_WRITE), ("Orbalise", error_box_text(
            f'{CANNOT_WRITE} "{self.shown_path(folder / "Capture1.png")}". {self.system_reason(errno.ENOSPC)}')))
        time.sleep(2.0)
        self.assertEqual(self.message_boxes(), [])
        self.assertFalse(self.automatic_ticked())
        self.assertEqual(self.files_in(folder), [])


def edge_drag(monitor, other):
    """A drag that starts on `monitor` (left, top, width, height) 200 pixels from the edge
    it shares with `other` and ends 100 pixels past that edge, on `other`; returns the
    start, the end and the zone that the drag makes once its end is stopped at the
    edge, in root pixels."""
    side_by_side = other[0] >= monitor[0] + monitor[2] or other[0] + other[2] <= monitor[0]
    across, along = (0, 1) if side_by_side else (1, 0)
    step = 1 if other[across] > monitor[across] else -1
    edge = monitor[across] + (monitor[across + 2] if step > 0 else 0)
    start, end = [0, 0], [0, 0]
    start[across], end[across] = edge - 200 * step, edge + 100 * step
    start[along] = monitor[along] + 100
    end[along] = max(other[along], start[along]) + 150
    stopped = list(end)
    stopped[across] = edge
    zone = (min(start[0], stopped[0]), min(start[1], stopped[1]), max(start[0], stopped[0]),
            max(start[1], stopped[1]))
    return tuple(start), tuple(end), zone


class TwoMonitorScenarios(Waiting):
    """Two monitors in each layout of xorg_dummy.LAYOUTS, the main window on either
    one: the program sees the layout, the overlay covers exactly the main window's
    monitor, a drag past its edge stops there, the label gives the zone in the
    program's coordinates (negative left of and above the primary monitor where the
    system has them so) and the snapshot holds the screen's pixels there. Needs root."""

    def test_overlay_zone_and_snapshot_on_the_monitor_of_the_main_window(self):
        for index, (name, monitors) in enumerate(xorg_dummy.LAYOUTS.items(), 1):
            with self.subTest(layout=name):
                self.desktop = None
                try:
                    self.start_desktop(monitors)
                    self.check_layout(monitors, self.new_folder(f"{index} Clichés"))
                finally:
                    if self.desktop:
                        self.desktop.close()

    def check_layout(self, monitors, folder):
        ox, oy = self.program_origin(monitors)

        def in_program(rect):
            return rect[0] - ox, rect[1] - oy, rect[2] - ox, rect[3] - oy

        # First, that the program's system has the layout this case names.
        self.assertEqual(self.program_monitors(), [in_program(edges(m)) for m in monitors])
        self.choose_folder(folder)
        self.paint_picture()
        primary, second = monitors
        for number, (monitor, other) in enumerate([(primary, second), (second, primary)], 1):
            with self.subTest(window_on="primary" if monitor is primary else "second"):
                window = self.main_window_area()
                if monitor is primary:
                    # Where the program puts it: centred on the primary monitor (a window
                    # manager's title bar may push it down a little).
                    left, top, right, bottom = edges(monitor)
                    self.assertLessEqual(abs((window[0] + window[2]) / 2 - (left + right) / 2), 2, window)
                    self.assertLessEqual(abs((window[1] + window[3]) / 2 - (top + bottom) / 2), 30, window)
                else:
                    # Into the monitor's bottom right corner, away from the zone.
                    self.move_main_window((monitor[0] + monitor[2] - 20 - window[2],
                                           monitor[1] + monitor[3] - 20 - window[3]))
                    window = self.main_window_area()
                self.assertTrue(inside(window, edges(monitor)), window)
                self.assertEqual(self.main_window_monitor(), in_program(edges(monitor)))
                start, end, zone = edge_drag(monitor, other)
                self.assertFalse(overlaps(zone, window), "the zone would hold the main window")

                self.open_overlay()
                self.assertEqual(self.overlay_rect(), in_program(edges(monitor)))
                self.assert_overlay_covers(monitor, other, xorg_dummy.root_size(monitors))
                self.drag(start, end)
                self.wait_for(lambda: not self.overlay_is_up(), 20, 0.1, "the overlay to close")
                self.wait_label("Zone : ", "Zone : ({},{})-({},{})".format(*in_program(zone)))
                self.snapshot()
                self.assert_snapshot(folder / f"Capture{number}.png", zone)
                self.wait_label("Cliché n°", f"Cliché n°{number}")

    def assert_overlay_covers(self, monitor, other, size):
        """On the screen, the overlay over `monitor` up to its corners, and `other` as
        the picture has it, every pixel."""
        left, top, right, bottom = edges(monitor)
        corners = [(x, y, x + 8, y + 8) for x in (left, right - 8) for y in (top, bottom - 8)]
        painted = picture(*size)

        def corners_covered():
            rows = screen_rows(self.desktop.display, *size)
            for corner in corners:
                under = crop(painted, corner)
                expected = [c for i in range(0, len(under), 3) for c in self.shown_under_overlay(under[i:i + 3])]
                if any(abs(a - b) > 1 for a, b in zip(crop(rows, corner), expected)):
                    return None
            return rows

        rows = self.wait_for(corners_covered, 20, 0.2, "the overlay over the monitor's corners")
        if crop(rows, edges(other)) != crop(painted, edges(other)):
            self.fail("the other monitor does not show the picture: the overlay or a window is on it")
