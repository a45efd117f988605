"""The release files, made once by scripts/release.sh from the programs of this build
(those the other tests run), under a umask that closes files to others, and checked for
what makes two builds of one commit differ: a path of the build or source folder, a
time other than the commit's, members in the order a file system happens to list them,
the owners and rights of the machine that made them. Then the Debian package's program,
unpacked into a private folder, says its version with no display at all and shows its
main window on a private one; and the Windows program starts under Wine from the
release folder, as the end-to-end tests start it.

    check_release.py files SOURCE_DIR BUILD_DIR VERSION DIST   makes the files in DIST and checks them
    check_release.py windows DIST                              starts DIST/Orbalise.exe under Wine"""
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

import pe
from main_window import shows_main_window

TESTS = Path(__file__).resolve().parent.parent
RELEASE = TESTS.parent / "scripts" / "release.sh"
GZIP_NAME_FLAG = 0x08


def read_ar(data):
    """The members of an ar archive (a Debian package) in their order: name, time,
    owner, group, mode and bytes."""
    if data[:8] != b"!<arch>\n":
        raise ValueError("not an ar archive")
    members, at = [], 8
    while at < len(data):
        header = data[at:at + 60]
        size = int(header[48:58])
        members.append({"name": header[:16].decode().strip().rstrip("/"), "time": int(header[16:28]),
                        "uid": int(header[28:34]), "gid": int(header[34:40]), "mode": int(header[40:48], 8),
                        "data": data[at + 60:at + 60 + size]})
        at += 60 + size + size % 2
    return members


def tar_members(data):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:*") as archive:
        return [(member, archive.extractfile(member).read() if member.isfile() else b"")
                for member in archive.getmembers()]


def listed_name(member):
    """The name as the archive lists it: Python drops the slash that ends a folder's."""
    return member.name + "/" if member.isdir() else member.name


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


class ReleaseFilesTest(unittest.TestCase):
    source = build = version = dist = None  # from the command line

    @classmethod
    def setUpClass(cls):
        commit = subprocess.run(["git", "-C", cls.source, "log", "-1", "--format=%ct"], capture_output=True,
                                text=True)
        if commit.returncode != 0:
            raise unittest.SkipTest("the sources are no git clone, and a release is made from a commit")
        cls.commit_time = int(commit.stdout)
        shutil.rmtree(cls.dist, ignore_errors=True)
        subprocess.run([str(RELEASE), "--from-build", cls.build, "--dist", cls.dist], check=True, umask=0o077,
                       stdin=subprocess.DEVNULL)
        cls.exe = Path(cls.dist) / "Orbalise.exe"
        cls.deb = Path(cls.dist) / f"orbalise_{cls.version}_amd64.deb"
        cls.sources = Path(cls.dist) / f"orbalise-{cls.version}.tar.gz"
        cls.deb_members = read_ar(cls.deb.read_bytes())
        cls.deb_tars = {m["name"]: tar_members(m["data"]) for m in cls.deb_members if ".tar" in m["name"]}
        [cls.deb_data] = [members for name, members in cls.deb_tars.items() if name.startswith("data.tar")]
        cls.source_tar = tar_members(cls.sources.read_bytes())

    def test_the_files_and_their_sums(self):
        self.assertEqual(sorted(os.listdir(self.dist)),
                         sorted(["Orbalise.exe", self.deb.name, self.sources.name, "SHA256SUMS"]))
        self.assertEqual((Path(self.dist) / "SHA256SUMS").read_text().splitlines(),
                         [f"{sha256(f)}  {f.name}" for f in (self.exe, self.sources, self.deb)])
        self.assertEqual([m["name"].split(".tar")[0] for m in self.deb_members], ["debian-binary", "control", "data"])

    def test_the_projects_version_names_the_files(self):
        control = dict(line.split(": ", 1) for line in subprocess.run(
            ["dpkg-deb", "-f", str(self.deb), "Package", "Version", "Architecture"], capture_output=True, text=True,
            check=True).stdout.splitlines())
        self.assertEqual(control, {"Package": "orbalise", "Version": self.version, "Architecture": "amd64"})
        prefix = f"orbalise-{self.version}/"
        for member, _ in self.source_tar:
            self.assertTrue(listed_name(member).startswith(prefix), member.name)
        [cmake_lists] = [data for member, data in self.source_tar if member.name == prefix + "CMakeLists.txt"]
        self.assertIn(f"project(Orbalise VERSION {self.version} ", cmake_lists.decode())

    def test_no_path_of_the_build_or_the_sources(self):
        # The tools' own runtime carries the paths of the machines that built it (Debian's
        # "/build"): a folder of one component is too common a name to look for.
        folders = {str(Path(f).resolve()) for f in (self.source, self.build)} | {self.source, self.build}
        folders = {f for f in folders if f.count("/") > 1}
        if not folders:
            self.skipTest("the build and the sources lie in folders of one component, too common names to look for")
        needles = [f.encode() for f in folders] + [f.encode("utf-16-le") for f in folders]
        files = {"Orbalise.exe": self.exe.read_bytes()}
        files.update({f"{self.deb.name}:{m.name}": data for m, data in self.deb_data if m.isfile()})
        for name, data in files.items():
            for needle in needles:
                self.assertNotIn(needle, data, f"{name} holds the path {needle!r}")

    def test_every_time_is_the_commits(self):
        exe = pe.read(self.exe)
        self.assertEqual(exe.time_stamp, 0, "the link's time in the header")
        self.assertEqual(set(exe.resource_time_stamps), {0})
        for member in self.deb_members:
            self.assertEqual(member["time"], self.commit_time, member["name"])
        for tar, members in self.deb_tars.items():
            for member, _ in members:
                self.assertEqual(member.mtime, self.commit_time, f"{tar}:{member.name}")
        compressed = {m["name"]: m["data"] for m in self.deb_members if m["name"].endswith(".gz")}
        compressed[self.sources.name] = self.sources.read_bytes()
        for name, data in compressed.items():
            self.assertEqual(data[3] & GZIP_NAME_FLAG, 0, f"a file name in the gzip header of {name}")
            self.assertEqual(int.from_bytes(data[4:8], "little"), 0, f"a time in the gzip header of {name}")
        for member, _ in self.source_tar:
            self.assertEqual(member.mtime, self.commit_time, member.name)

    def test_members_in_name_order_owned_by_root_with_plain_rights(self):
        # The members that come from a folder (not CPack's control files, which it writes
        # in an order of its own) in the order of their names, not of the folder's listing.
        for archive, members in ((f"{self.deb.name}:data", self.deb_data), (self.sources.name, self.source_tar)):
            names = [listed_name(m) for m, _ in members]
            self.assertEqual(names, sorted(names), f"members of {archive} out of order")
        archives = {f"{self.deb.name}:{tar}": members for tar, members in self.deb_tars.items()}
        archives[self.sources.name] = self.source_tar
        for archive, members in archives.items():
            for member, _ in members:
                self.assertEqual((member.uid, member.gid, member.uname, member.gname), (0, 0, "root", "root"),
                                 f"{archive}:{member.name}")
                rights = {0o755} if member.isdir() else {0o644, 0o755}
                self.assertIn(member.mode, rights, f"{archive}:{member.name} has rights {member.mode:o}")
        for member in self.deb_members:
            self.assertEqual((member["uid"], member["gid"], member["mode"]), (0, 0, 0o100644), member["name"])
        executables = [m.name for m, _ in self.deb_data if m.isfile() and m.mode == 0o755]
        self.assertEqual(executables, ["./usr/bin/orbalise"])

    def test_the_packages_program_says_its_version_and_starts(self):
        scratch = Path(tempfile.mkdtemp(prefix="orbalise-release-"))
        self.addCleanup(shutil.rmtree, scratch)
        root = scratch / "root"
        subprocess.run(["dpkg-deb", "-x", str(self.deb), str(root)], check=True)
        program = root / "usr" / "bin" / "orbalise"
        # No display of any kind.
        bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
        said = subprocess.run([str(program), "--version"], env=bare, capture_output=True, text=True, timeout=30,
                              stdin=subprocess.DEVNULL)
        self.assertEqual((said.returncode, said.stdout, said.stderr), (0, f"Orbalise {self.version}\n", ""))
        self.assertTrue(shows_main_window(program, scratch), "no window of the package's program")


class ReleasedWindowsProgramTest(unittest.TestCase):
    dist = None  # from the command line

    def test_starts_under_wine_from_the_release_folder(self):
        sys.path.insert(0, str(TESTS / "e2e"))
        import harness
        import wine
        if wine.flavour() is not wine.WIN32:
            self.skipTest("this machine runs no 32-bit code; the end-to-end tests run the 64-bit build instead")
        desktop = harness.Desktop()
        self.addCleanup(desktop.close)
        desktop.exe = Path(self.dist) / "Orbalise.exe"
        self.assertTrue(desktop.start())


if __name__ == "__main__":
    if sys.argv[1] == "files":
        test = ReleaseFilesTest
        test.source, test.build, test.version, test.dist = sys.argv[2:6]
    else:
        test = ReleasedWindowsProgramTest
        test.dist = sys.argv[2]
    unittest.main(argv=sys.argv[:1], defaultTest=test.__name__, verbosity=2)
