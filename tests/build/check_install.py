"""`cmake --install` lays the native program out the freedesktop.org way: the program
under bin/, a valid desktop entry whose command and icon are the installed ones, and the
icon in the hicolor theme at sizes that match their folders, 48×48 among them (the size
every desktop's hicolor theme expects an application to have).

    check_install.py CMAKE BUILD_DIR DESKTOP_FILE_VALIDATE"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path


def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", data[16:24])


def desktop_entry(path):
    entry = {}
    for line in path.read_text(encoding="utf-8").splitlines()[1:]:
        key, _, value = line.partition("=")
        entry[key] = value
    return entry


class InstallLayoutTest(unittest.TestCase):
    cmake = build = validate = None  # set from the command line

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="orbalise-install-")
        cls.prefix = Path(cls.scratch.name) / "usr"
        subprocess.run([cls.cmake, "--install", cls.build, "--prefix", str(cls.prefix)], check=True,
                       stdout=subprocess.DEVNULL)
        cls.icons = sorted((cls.prefix / "share/icons/hicolor").glob("*/apps/orbalise.png"))

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_only_the_program_its_entry_and_its_icons_are_installed(self):
        installed = {p.relative_to(self.prefix) for p in self.prefix.rglob("*") if not p.is_dir()}
        expected = {Path("bin/orbalise"), Path("share/applications/org.orbalise.Orbalise.desktop")}
        expected |= {icon.relative_to(self.prefix) for icon in self.icons}
        self.assertEqual(installed, expected)
        self.assertTrue(os.access(self.prefix / "bin/orbalise", os.X_OK))

    def test_desktop_entry_is_valid_and_names_the_installed_program_and_icon(self):
        path = self.prefix / "share/applications/org.orbalise.Orbalise.desktop"
        result = subprocess.run([self.validate, str(path)], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = desktop_entry(path)
        self.assertTrue((self.prefix / "bin" / entry["Exec"].split()[0]).is_file())
        self.assertEqual(entry["Icon"], "orbalise")
        self.assertTrue(self.icons)

    def test_each_icon_has_the_size_of_its_folder(self):
        sizes = set()
        for icon in self.icons:
            width, height = png_size(icon)
            with self.subTest(icon=icon.parent.parent.name):
                self.assertEqual(icon.parent.parent.name, f"{width}x{height}")
                self.assertEqual(width, height)
            sizes.add(width)
        self.assertIn(48, sizes)


if __name__ == "__main__":
    InstallLayoutTest.cmake, InstallLayoutTest.build, InstallLayoutTest.validate = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
