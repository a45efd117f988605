"""A folder on plain_rename_fuse (tests/probe/plain_rename_fuse.c): a FUSE file system
with no hard links that refuses rename flags, as GNOME's SMB, SFTP and MTP mounts and
rclone do, and logs the steps that decide what a power cut leaves. Mounting it needs
root and /dev/fuse."""
import os
import signal
import subprocess
import unittest

from waiting import wait_for

PROGRAM = os.environ["ORBALISE_PLAIN_RENAME_FUSE"]


def needs_fuse(cls):
    usable = os.geteuid() == 0 and os.path.exists("/dev/fuse")
    return unittest.skipUnless(usable, "a FUSE mount needs root and /dev/fuse")(cls)


class PlainRenameMount:
    """Mounted at `under`/fuse, its files kept in `under`/fuse-files, until close()."""

    def __init__(self, under):
        self.path, self.files, self.log = under / "fuse", under / "fuse-files", under / "fuse-steps.log"
        self.path.mkdir()
        self.files.mkdir()
        self.process = subprocess.Popen([PROGRAM, str(self.files), str(self.log), str(self.path)],
                                        stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            wait_for(lambda: os.path.ismount(self.path) or self.process.poll() is not None, 15, 0.02, "the FUSE mount")
            if not os.path.ismount(self.path):
                raise AssertionError(f"plain_rename_fuse ended with {self.process.returncode}")
        except BaseException:
            self.close()
            raise

    def steps(self):
        """The logged steps, each a list of words: ["rename", "/a", "/b"]."""
        return [line.split(" ") for line in self.log.read_text(errors="surrogateescape").splitlines()]

    def close(self):
        """Stops the file system, which unmounts itself; unmounts it where it could not."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        if os.path.ismount(self.path):
            subprocess.run(["umount", "-l", str(self.path)], check=False, timeout=30)
