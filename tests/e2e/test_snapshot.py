"""The snapshot command on the real program under Wine: a known picture on the screen,
a folder chosen in the real browser, a zone dragged on the overlay, clicks on
"Prendre un cliché"; every file is decoded by ImageMagick and compared with the
picture pixel for pixel; then "Créer le PDF", whose pages poppler and MuPDF draw. The
scenarios that the native program passes too are in e2e_shared/scenarios.py; this
suite drives them through winprobe and Windows paths."""
import errno
import os
import re
import shutil
import unittest
from pathlib import Path

import shared_path  # noqa: F401  (before the shared modules)
import root_picture
import wine
from folder_browser import FolderBrowser
from harness import BUILD, DesktopTestCase, wait_for
from picture import picture
from scenarios import (REFUSAL, EndingScenarios, FileSystemScenarios, PdfScenarios, SnapshotScenarios, Waiting,
                       identity_digest)
from test_zone_selection import ZoneSelection


class SnapshotTestCase(DesktopTestCase, ZoneSelection, Waiting):
    """The program driver of the shared scenarios, on the program under Wine."""

    SOUND_COPY = r"tmp[0-9A-Fa-f]+\.wav"  # GetTempFileName's name, with the sound's extension

    def setUp(self):
        super().setUp()
        root_picture.paint_root(self.desktop.display, picture(*self.size))
        self.make_captures_folder()

    def make_captures_folder(self):
        """A folder on drive C: for the test's folders, removed after the test."""
        self.c_drive = wine.c_drive(wine.prefix_dir(BUILD, wine.flavour()))
        self.captures = self.c_drive / "orbalise-e2e"
        self.captures.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, self.captures, True)

    # --- acting --------------------------------------------------------------------

    def new_folder(self, name):
        path = self.captures / name
        path.mkdir(exist_ok=True)
        return path

    def shown_path(self, path):
        return "C:\\" + "\\".join(Path(path).relative_to(self.c_drive).parts)

    def choose_folder(self, path):
        """In the shell's browser, from the desktop down to the folder on drive C:."""
        browser = FolderBrowser.open(self.desktop, self.current_main())
        browser.go_to(*Path(path).relative_to(self.c_drive).parts)
        browser.ok()

    def open_folder_chooser(self):
        self.browser = FolderBrowser.open(self.desktop, self.current_main())

    def cancel_folder_chooser(self):
        self.browser.cancel()

    def select_zone(self, left, top, right, bottom):
        self.open_overlay()
        self.drag((left, top), (right, bottom))
        self.wait_zone_label(f"Zone : ({left},{top})-({right},{bottom})")

    def current_main(self):
        return self.desktop.find_window("Orbalise", "OrbaliseForm")

    def snapshot(self):
        self.desktop.click(self.desktop.child(self.current_main(), "Prendre un cliché"))

    def create_pdf(self):
        self.desktop.click(self.desktop.child(self.current_main(), "Créer le PDF"))

    def message_box(self, starting):
        for w in self.desktop.windows():
            if w["class"] == "#32770":
                for c in w["children"]:
                    if c["class"] == "Static" and c["text"].startswith(starting):
                        return w, c["text"]
        return None

    def message_boxes(self):
        return [(w["text"], c["text"]) for w in self.desktop.windows() if w["class"] == "#32770"
                for c in w["children"] if c["class"] == "Static" and c["text"]]

    def dismiss_box(self, starting):
        box, text = wait_for(lambda: self.message_box(starting), 20, 0.3, f"a box saying {starting!r}")
        self.desktop.click(self.desktop.child(box, "OK"))
        wait_for(lambda: self.message_box(starting) is None, 20, 0.3, "the box to close")
        return box["text"], text

    def sound_ticked(self):
        return self.desktop.child(self.current_main(), "Activer le son")["checked"] == 1

    def click_sound(self):
        self.desktop.click(self.desktop.child(self.current_main(), "Activer le son"))

    def automatic_ticked(self):
        return self.desktop.child(self.current_main(), "Cliché automatique")["checked"] == 1

    def click_automatic(self):
        self.desktop.click(self.desktop.child(self.current_main(), "Cliché automatique"))

    def temporary_folder(self):
        """The user's TEMP folder of the prefix, where GetTempFileName makes its files."""
        registry = (Path(self.desktop.prefix) / "user.reg").read_text(encoding="utf-8", errors="replace")
        windows = re.search(r'^"TEMP"="(.*)"$', registry, re.M).group(1).replace("\\\\", "\\")
        return self.c_drive / windows[3:].replace("\\", "/")

    def close_program(self):
        self.desktop.keys("alt+F4")  # the main window has the focus
        self.desktop.program.wait(timeout=30)  # the program has ended

    def hint_of(self, button):
        """Rests the pointer on the button and reads the tooltip that shows."""
        left, top, right, bottom = button["rect"]
        self.desktop.move_to(left + 3, top + 3)
        self.desktop.move_to((left + right) // 2, (top + bottom) // 2)
        tip = wait_for(lambda: next((w for w in self.desktop.windows()
                                     if w["class"] == "tooltips_class32" and w["text"]), None), 20, 0.3, "a tooltip")
        self.desktop.move_to(1, 1)
        return tip["text"]

    # Wine's words (FormatMessage, in English) for the Win32 errors it reports where
    # Linux fails with these.
    WINE_REASONS = {
        errno.ENOENT: "Path not found.",
        errno.EROFS: "Access denied.",
        errno.ENOSPC: "Disk full.",
    }

    def system_reason(self, code):
        return self.WINE_REASONS[code]

    ENDED_IN_ORDER = 0  # whether the program or Windows ended it

    def end_session(self):
        answer = self.desktop.probe("endsession", self.current_main()["hwnd"])
        self.assertEqual(answer, {"agreed": True})
        return self.desktop.program.wait(timeout=60)

    def program_writer(self):
        """The installation's MachineGuid, and the process with its creation time (no
        system start: Windows' creation times tell processes apart across starts)."""
        main = self.current_main()
        system = (Path(self.desktop.prefix) / "system.reg").read_text(encoding="utf-8", errors="replace")
        guid = re.search(r'^"MachineGuid"="([^"]*)"$', system, re.M).group(1)
        return identity_digest(guid), 0, main["pid"], self.desktop.probe("started", main["pid"])


class SnapshotTest(SnapshotScenarios, SnapshotTestCase):
    def test_drive_root_as_folder(self):
        root = wine.c_drive(self.desktop.prefix)
        for leftover in root.glob("Capture*.png"):
            leftover.unlink()
        self.addCleanup(lambda: [p.unlink() for p in root.glob("Capture*.png")])
        self.choose_folder(root)
        self.select_zone(10, 10, 60, 50)
        self.snapshot()
        self.assert_snapshot(root / "Capture1.png", (10, 10, 60, 50))

    def test_a_folder_whose_path_the_shell_cuts_short_is_refused(self):
        # Wine's shell gives paths of at most 260 characters (MAX_PATH): the chosen
        # folder is refused rather than replaced by a parent folder.
        names = [f"niveau{level}-" + "x" * 52 for level in range(5)]
        folder = self.captures.joinpath(*names)
        folder.mkdir(parents=True)
        self.choose_folder(folder)
        title, text = self.dismiss_box("Le chemin du dossier choisi")
        self.assertEqual((title, text), ("Orbalise", "Le chemin du dossier choisi n\u2019a pas pu être lu en "
                                               "entier ; choisissez un dossier au chemin plus court."))
        self.assertEqual(self.label("Dossier : "), "Dossier : ")
        self.select_zone(30, 40, 130, 100)
        self.snapshot()
        self.dismiss_box(REFUSAL)  # still no folder
        self.assertEqual([p for p in self.captures.rglob("*.png")], [])


class EndingTest(EndingScenarios, SnapshotTestCase):
    """The end of the session while snapshots are being written, which the test sends
    the program's main window as Windows does (winprobe's endsession)."""

    size = EndingScenarios.SCREEN


@unittest.skipUnless(os.geteuid() == 0, "mounting a read-only or full file system needs root")
class FileSystemErrorTest(FileSystemScenarios, SnapshotTestCase):
    pass


class PdfTest(PdfScenarios, SnapshotTestCase):
    def test_hint_says_what_the_button_does(self):
        self.assertEqual(self.hint_of(self.desktop.child(self.current_main(), "Créer le PDF")),
                         "Réunit les clichés du dossier, dans l\u2019ordre de leurs numéros, en un seul fichier PDF")


if __name__ == "__main__":
    unittest.main()
