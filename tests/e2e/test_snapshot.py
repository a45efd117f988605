"""The snapshot command on the real program under Wine: a known picture on the screen,
a folder chosen in the real browser, a zone dragged on the overlay, clicks on
"Prendre un cliché"; every file is decoded by ImageMagick and compared with the
picture pixel for pixel."""
import os
import shutil
import subprocess
import unittest

import root_picture
import wine
from folder_browser import FolderBrowser
from harness import DesktopTestCase, HEIGHT, WIDTH, wait_for
from test_zone_selection import ZoneSelection

REFUSAL = "Veuillez d\u2019abord définir la zone et le dossier."


def decode(path):
    """(width, height, RGB bytes) of a PNG file, read by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True, text=True, check=True)
    width, height = map(int, size.stdout.split())
    rgb = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return width, height, rgb


class SnapshotTestCase(DesktopTestCase, ZoneSelection):
    def setUp(self):
        super().setUp()
        self.picture = root_picture.picture(WIDTH, HEIGHT)
        root_picture.paint_root(self.desktop.display, self.picture)
        self.captures = wine.c_drive(self.desktop.prefix) / "orbalise-e2e"
        self.captures.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, self.captures, True)

    # --- acting --------------------------------------------------------------------

    def folder(self, name):
        path = self.captures / name
        path.mkdir(exist_ok=True)
        return path

    def choose_folder(self, *names):
        browser = FolderBrowser.open(self.desktop, self.current_main())
        browser.go_to(*names)
        browser.ok()

    def select_zone(self, left, top, right, bottom):
        self.open_overlay()
        self.drag((left, top), (right, bottom))
        self.wait_zone_label(f"Zone : ({left},{top})-({right},{bottom})")

    def current_main(self):
        return self.desktop.find_window("Orbalise", "OrbaliseForm")

    def snapshot(self):
        self.desktop.click(self.desktop.child(self.current_main(), "Prendre un cliché"))

    def label5(self):
        return next(c["text"] for c in self.current_main()["children"] if c["text"].startswith("Cliché n°"))

    def wait_label5(self, text):
        wait_for(lambda: self.label5() == text, 20, 0.3, f"Label5 to read {text!r}")

    def message_box(self, starting):
        for w in self.desktop.windows():
            if w["class"] == "#32770":
                for c in w["children"]:
                    if c["class"] == "Static" and c["text"].startswith(starting):
                        return w, c["text"]
        return None

    def dismiss_box(self, starting):
        box, text = wait_for(lambda: self.message_box(starting), 20, 0.3, f"a box saying {starting!r}")
        self.desktop.click(self.desktop.child(box, "OK"))
        wait_for(lambda: self.message_box(starting) is None, 20, 0.3, "the box to close")
        return box, text

    # --- checking ------------------------------------------------------------------

    def expected_zone(self, left, top, right, bottom):
        return b"".join(row[3 * left:3 * right] for row in self.picture[top:bottom])

    def wait_file(self, path):
        wait_for(lambda: path.exists(), 30, 0.2, f"{path.name} to be written")
        return path

    def assert_snapshot(self, path, zone):
        width, height, rgb = decode(self.wait_file(path))
        left, top, right, bottom = zone
        self.assertEqual((width, height), (right - left, bottom - top))
        expected = self.expected_zone(*zone)
        if rgb != expected:
            first = next(i for i in range(len(rgb)) if rgb[i] != expected[i]) // 3
            self.fail(f"{path.name}: pixel {first % width},{first // width} differs")


class SnapshotTest(SnapshotTestCase):
    def test_refusals_use_no_number(self):
        self.snapshot()
        self.dismiss_box(REFUSAL)
        folder = self.folder("refus")
        self.choose_folder("orbalise-e2e", "refus")
        self.snapshot()
        self.dismiss_box(REFUSAL)
        self.open_overlay()
        self.desktop.click_at(100, 100)  # an empty zone
        self.wait_zone_label("Zone : (100,100)-(100,100)")
        self.snapshot()
        box, text = self.dismiss_box(REFUSAL)
        self.assertEqual((box["text"], text), ("Orbalise", REFUSAL))  # the application's title
        self.assertEqual(self.label5(), "Cliché n°")
        self.assertEqual(os.listdir(folder), [])
        # The first accepted snapshot is still number 1.
        self.select_zone(20, 30, 120, 90)
        self.snapshot()
        self.assert_snapshot(folder / "Capture1.png", (20, 30, 120, 90))
        self.wait_label5("Cliché n°1")

    def test_numbering_restarts_with_a_new_folder_and_never_replaces_a_file(self):
        first = self.folder("premier")
        self.choose_folder("orbalise-e2e", "premier")
        zone = (37, 41, 337, 241)
        self.select_zone(*zone)
        for number in (1, 2, 3):
            self.snapshot()
            self.assert_snapshot(first / f"Capture{number}.png", zone)
            self.wait_label5(f"Cliché n°{number}")

        second = self.folder("second")
        self.choose_folder("orbalise-e2e", "second")
        self.snapshot()
        self.assert_snapshot(second / "Capture1.png", zone)
        self.wait_label5("Cliché n°1")

        # Back in the first folder the numbering restarts, but 1 to 3 are taken.
        before = {p.name: p.read_bytes() for p in first.iterdir()}
        self.choose_folder("orbalise-e2e", "premier")
        self.snapshot()
        self.assert_snapshot(first / "Capture4.png", zone)
        self.wait_label5("Cliché n°4")
        self.assertEqual({p.name: p.read_bytes() for p in first.iterdir() if p.name in before}, before)
        self.assertEqual(sorted(p.name for p in first.iterdir()), [f"Capture{n}.png" for n in (1, 2, 3, 4)])

    def test_existing_capture_is_left_untouched(self):
        folder = self.folder("existant")
        (folder / "Capture1.png").write_bytes(b"not a snapshot of ours")
        self.choose_folder("orbalise-e2e", "existant")
        self.select_zone(500, 40, 700, 140)
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (500, 40, 700, 140))
        self.wait_label5("Cliché n°2")
        self.assertEqual((folder / "Capture1.png").read_bytes(), b"not a snapshot of ours")

    def test_one_pixel_zone(self):
        folder = self.folder("pixel")
        self.choose_folder("orbalise-e2e", "pixel")
        self.select_zone(701, 99, 702, 100)
        self.snapshot()
        self.assert_snapshot(folder / "Capture1.png", (701, 99, 702, 100))

    def test_drive_root_as_folder(self):
        root = wine.c_drive(self.desktop.prefix)
        for leftover in root.glob("Capture*.png"):
            leftover.unlink()
        self.addCleanup(lambda: [p.unlink() for p in root.glob("Capture*.png")])
        self.choose_folder()
        self.select_zone(10, 10, 60, 50)
        self.snapshot()
        self.assert_snapshot(root / "Capture1.png", (10, 10, 60, 50))

    def test_a_folder_whose_path_the_shell_cuts_short_is_refused(self):
        # Wine's shell gives paths of at most 260 characters (MAX_PATH): the chosen
        # folder is refused rather than replaced by a parent folder.
        names = [f"niveau{level}-" + "x" * 52 for level in range(5)]
        folder = self.captures.joinpath(*names)
        folder.mkdir(parents=True)
        self.choose_folder("orbalise-e2e", *names)
        box, text = self.dismiss_box("Le chemin du dossier choisi")
        self.assertEqual((box["text"], text), ("Orbalise", "Le chemin du dossier choisi n\u2019a pas pu être lu en "
                                               "entier ; choisissez un dossier au chemin plus court."))
        self.assertIn("Dossier : ", [c["text"] for c in self.current_main()["children"]])
        self.select_zone(30, 40, 130, 100)
        self.snapshot()
        self.dismiss_box(REFUSAL)  # still no folder
        self.assertEqual([p for p in self.captures.rglob("*.png")], [])

    def test_removed_folder_is_an_error_and_the_next_snapshot_works_once_it_is_back(self):
        folder = self.folder("disparu")
        self.choose_folder("orbalise-e2e", "disparu")
        self.select_zone(50, 60, 250, 160)
        folder.rmdir()
        self.snapshot()
        box, text = self.dismiss_box("Impossible de créer le fichier")
        self.assertEqual(box["text"], "Orbalise")
        self.assertTrue(text.startswith('Impossible de créer le fichier "C:\\orbalise-e2e\\disparu\\Capture1.png". '),
                        text)
        self.assertEqual(self.label5(), "Cliché n°1")
        folder.mkdir()
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (50, 60, 250, 160))
        self.wait_label5("Cliché n°2")
        self.assertEqual(os.listdir(folder), ["Capture2.png"])


@unittest.skipUnless(os.geteuid() == 0, "mounting a read-only or full file system needs root")
class FileSystemErrorTest(SnapshotTestCase):
    def mount(self, name, options):
        path = self.folder(name)
        subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", str(path)], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", str(path)], check=False)
        return path

    def test_read_only_folder(self):
        folder = self.mount("lecture-seule", "ro,size=1m")
        self.choose_folder("orbalise-e2e", "lecture-seule")
        self.select_zone(50, 60, 250, 160)
        self.snapshot()
        _, text = self.dismiss_box("Impossible de créer le fichier")
        self.assertIn('"C:\\orbalise-e2e\\lecture-seule\\Capture1.png". ', text)
        self.assertEqual(os.listdir(folder), [])
        self.assertEqual(self.label5(), "Cliché n°1")

    def test_full_disk_leaves_nothing_behind(self):
        folder = self.mount("plein", "size=64k")
        self.choose_folder("orbalise-e2e", "plein")
        self.select_zone(0, 0, 800, 600)  # far more than 64 KiB of PNG
        self.snapshot()
        _, text = self.dismiss_box("Impossible d\u2019écrire le fichier")
        self.assertIn('"C:\\orbalise-e2e\\plein\\Capture1.png". ', text)
        self.assertEqual(os.listdir(folder), [])
        # Still answering: a small zone fits.
        self.select_zone(0, 0, 8, 8)
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (0, 0, 8, 8))


if __name__ == "__main__":
    unittest.main()
