"""Folders and zones that a snapshot cannot be made of: each gets a clear French error
box, leaves nothing half written in the folder, and the program goes on: the next
snapshot works once the cause is gone."""
import os
import subprocess
import unittest
from pathlib import Path

from desktop import CHOOSER_TITLE, DesktopTestCase, needs_root
from scenarios import FileSystemScenarios, Waiting

# Root ignores permissions through these two capabilities; without them it is a user
# like another for the folders' modes.
DAC_OVERRIDE, DAC_READ_SEARCH = 1, 2


@needs_root("mounting a read-only or full file system")
class FileSystemErrors(FileSystemScenarios, DesktopTestCase):
    """The scenarios that the Windows program passes too (e2e_shared/scenarios.py)."""
    paint_picture = True


@needs_root("taking away root's right to ignore permissions")
class FolderWithoutPermission(Waiting, DesktopTestCase):
    """Folders whose mode forbids the program to write, for a program that runs as
    root but without the capabilities that let root ignore modes: as a user's folder
    would for that user."""
    paint_picture = True
    program_wrapper = ("setpriv", "--bounding-set=-dac_override,-dac_read_search",
                       "--inh-caps=-dac_override,-dac_read_search")

    def test_snapshot_into_a_folder_it_may_not_write_is_refused_until_the_mode_allows_it(self):
        status = Path(f"/proc/{self.desktop.program.pid}/status").read_text()
        effective = int(next(line.split()[1] for line in status.splitlines() if line.startswith("CapEff:")), 16)
        self.assertFalse(effective & (1 << DAC_OVERRIDE | 1 << DAC_READ_SEARCH), "the program can ignore modes")
        zone = (50, 60, 250, 160)
        self.select_zone(*zone)
        # Only readable; and neither readable nor writable, which the folder chooser
        # accepts all the same.
        for name, mode in [("lecture seule", 0o555), ("fermé", 0o000)]:
            with self.subTest(folder=name):
                folder = self.new_folder(name)
                folder.chmod(mode)
                self.choose_folder(folder)
                self.snapshot()
                title, text = self.dismiss_box("Impossible de créer le fichier")
                self.assertEqual((title, text), ("Orbalise", f'Impossible de créer le fichier "{folder}/Capture1.png". '
                                                             f'{os.strerror(13)}.'))
                self.assertEqual(self.files_in(folder), [])  # root's look, which the modes do not stop
                self.assertEqual(self.label("Cliché n°"), "Cliché n°1")
                folder.chmod(0o755)
                self.snapshot()
                self.assert_snapshot(folder / "Capture2.png", zone)
                self.assertEqual(self.files_in(folder), ["Capture2.png"])

    def test_chooser_opens_again_on_a_chosen_folder_that_cannot_be_read(self):
        folder = self.new_folder("illisible")
        folder.chmod(0o000)
        self.choose_folder(folder)
        # The chooser starts in the last folder chosen, which it cannot list: it says
        # so in a box of its own, after which it works as ever.
        self.desktop.press_button("Choisir le dossier")
        self.desktop.wait_window(CHOOSER_TITLE)
        self.wait_for(lambda: any(folder.name in text for _, text in self.message_boxes()), 15, 0.1,
                      "the chooser's box about the folder")
        self.desktop.press_button("OK")
        self.wait_for(lambda: not self.message_boxes(), 15, 0.1, "the chooser's box to close")
        self.desktop.keys("Escape")
        self.desktop.wait_gone(CHOOSER_TITLE)
        self.assertEqual(self.label("Dossier : "), f"Dossier : {folder}")
        self.assertEqual(self.message_boxes(), [])


class ScarceMemory(Waiting, DesktopTestCase):
    """A monitor of 8192 × 8192 pixels, whose whole picture takes 256 MiB, and a program
    that may take no more than 32 MiB of address space beyond what it holds once it has
    started and shown its folder chooser (prlimit, as `ulimit -v` would set it). The
    picture is larger than any of the C library's reserved per-thread heaps (64 MiB
    each, already counted in the address space), where a smaller one could still fit."""
    desktop_options = {"width": 8192, "height": 8192}
    MARGIN = 32 << 20

    def limit_memory(self):
        pid = self.desktop.program.pid
        status = Path(f"/proc/{pid}/status").read_text()
        size = int(next(line.split()[1] for line in status.splitlines() if line.startswith("VmSize:"))) * 1024
        subprocess.run(["prlimit", "--pid", str(pid), f"--as={size + self.MARGIN}"], check=True, timeout=30)

    def test_a_zone_too_large_for_memory_is_refused_and_a_smaller_one_works(self):
        # The picture in tiles of 1280 × 1024: painting 8192 × 8192 distinct pixels
        # would take long, and the zones below lie in the first tile.
        self.desktop.paint_root_picture(tile=(1280, 1024))
        folder = self.new_folder("mémoire")
        self.choose_folder(folder)
        self.limit_memory()
        self.open_overlay()
        self.drag((0, 0), (8191, 8191))
        self.wait_label("Zone : ", "Zone : (0,0)-(8191,8191)")
        self.snapshot()
        self.assertEqual(self.dismiss_box("Mémoire insuffisante"),
                         ("Orbalise", "Mémoire insuffisante pour une image de 8191 × 8191 pixels."))
        self.assertEqual(self.files_in(folder), [])
        self.assertIsNone(self.desktop.program.poll())
        self.select_zone(10, 20, 330, 260)
        self.snapshot()
        self.assert_snapshot(folder / "Capture2.png", (10, 20, 330, 260))
        self.assertEqual(self.files_in(folder), ["Capture2.png"])


if __name__ == "__main__":
    unittest.main()
