"""`cpack -G DEB` makes a Debian package of the native program that apt-get installs
on this machine, with the libraries it links as dependencies, its desktop entry and
its icons; the icon cache is refreshed by the hicolor theme's trigger; the installed
program starts; and removing the package leaves the machine as it was. The test
installs nothing else: where the package would bring other packages, or where
Orbalise is installed already, it does not run.

    check_debian_package.py CPACK BUILD_DIR"""
import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from main_window import shows_main_window

APT = ["apt-get", "-o", "DPkg::Lock::Timeout=600", "-y", "-q"]
ICON_CACHE = Path("/usr/share/icons/hicolor/icon-theme.cache")


def installed(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
    return out.stdout.endswith("installed") and "not-installed" not in out.stdout


class DebianPackageTest(unittest.TestCase):
    cpack = build = None  # set from the command line

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("installing a package needs root")
        if installed("orbalise"):
            self.skipTest("Orbalise is installed on this machine already; the test leaves it alone")
        scratch = tempfile.TemporaryDirectory(prefix="orbalise-deb-")
        self.addCleanup(scratch.cleanup)
        self.scratch = Path(scratch.name)
        subprocess.run([self.cpack, "--config", str(Path(self.build) / "CPackConfig.cmake"), "-G", "DEB",
                        "-B", str(self.scratch)], check=True, stdout=subprocess.DEVNULL)
        self.package = next(self.scratch.glob("orbalise_*.deb"))

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", str(self.package), name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_package_installs_starts_and_goes_again(self):
        self.assertRegex(self.package.name, r"^orbalise_\d+\.\d+\.\d+_amd64\.deb$")
        depends = [d.strip().split()[0] for d in self.field("Depends").split(",")]
        for library in ("libc6", "libgtk-3-0", "libcanberra0", "libx11-6", "zlib1g", "hicolor-icon-theme",
                        "libpipewire-0.3-0", "libpipewire-0.3-modules"):
            self.assertIn(library, depends)
        contents = subprocess.run(["dpkg-deb", "-c", str(self.package)], capture_output=True, text=True,
                                  check=True).stdout
        for path in ("./usr/bin/orbalise", "./usr/share/applications/org.orbalise.Orbalise.desktop",
                     "./usr/share/icons/hicolor/48x48/apps/orbalise.png"):
            self.assertIn(path, contents)

        would = subprocess.run(["apt-get", "install", "-s", str(self.package)], capture_output=True, text=True,
                               check=True).stdout
        others = [line.split()[1] for line in would.splitlines() if line.startswith("Inst ") and
                  line.split()[1] != "orbalise"]
        if others:
            self.skipTest(f"the package would bring {', '.join(others)}, which the test would leave behind")

        before = time.time()
        self.addCleanup(self.remove)
        subprocess.run([*APT, "install", str(self.package)], check=True, stdout=subprocess.DEVNULL,
                       env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})
        self.assertTrue(installed("orbalise"))
        if Path("/usr/bin/gtk-update-icon-cache").exists():
            self.assertGreaterEqual(ICON_CACHE.stat().st_mtime, int(before))
            self.assertIn(b"orbalise", ICON_CACHE.read_bytes())
        self.assertTrue(shows_main_window("/usr/bin/orbalise", self.scratch), "no window of the installed program")

        self.remove()
        self.assertFalse(installed("orbalise"))
        self.assertFalse(Path("/usr/bin/orbalise").exists())
        self.assertNotIn(b"orbalise", ICON_CACHE.read_bytes() if ICON_CACHE.exists() else b"")

    def remove(self):
        if installed("orbalise"):
            subprocess.run([*APT, "remove", "--purge", "orbalise"], check=True, stdout=subprocess.DEVNULL,
                           env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


if __name__ == "__main__":
    DebianPackageTest.cpack, DebianPackageTest.build = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
