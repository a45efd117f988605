"""What the drivers of the shared scenarios for the native program (on X11 and on
Wayland) say alike of POSIX paths and errors (the test's folders, the sound's copies and
the system's reasons), and of the program's process: how its files name their writer,
and the end the session announces to it."""
import os
import signal
import socket
from pathlib import Path

from scenarios import identity_digest


def first_line(path):
    try:
        return Path(path).read_text().split("\n")[0]
    except OSError:
        return ""


class PosixPaths:
    SOUND_COPY = r"tmp[0-9A-Za-z]{6}\.wav"  # mkstemp's name, with the sound's extension

    def new_folder(self, name):
        folder = self.desktop.scratch / name
        folder.mkdir()
        return folder

    def shown_path(self, path):
        return str(path)

    def system_reason(self, code):
        return os.strerror(code)  # the C library's words, in the C locale of both

    def program_writer(self):
        """The computer (its machine id, systemd's or D-Bus's, else its name), the
        system's start (the boot id), and the process with its start in clock ticks since
        then."""
        pid = self.desktop.program.pid
        stat = Path(f"/proc/{pid}/stat").read_text()
        started = int(stat[stat.rindex(")") + 2:].split()[19])  # field 22, the fields counted from the state's, 3
        computer = first_line("/etc/machine-id") or first_line("/var/lib/dbus/machine-id") or socket.gethostname()
        return identity_digest(computer), identity_digest(first_line("/proc/sys/kernel/random/boot_id")), pid, started

    ENDED_IN_ORDER = 0

    def end_session(self, sent=signal.SIGTERM):
        """What the session manager sends every program at log-out."""
        self.desktop.program.send_signal(sent)
        return self.desktop.wait_exit(timeout=120)
