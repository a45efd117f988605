"""The native program reading a monitor through the real ScreenCast desktop portal, whose
backend (screencast_backend.py) shares a PipeWire stream that the test sends
(tests/probe/pipewire_source.c): each pixel format and row layout a desktop may send is
read exactly; empty, corrupted and short buffers never replace the last whole frame; a
stream that never sends a frame, or that ends, and a sharing that the desktop ends, are
refused, and nothing is written.
Headless mutter shows the program and its overlay; the stream stands for its monitor."""
import os
import select
import signal
import subprocess
import time
import unittest
from pathlib import Path

from mutter import HERE
from mutter_desktop import HEIGHT, SYSTEM_PYTHON, WIDTH, MutterProgramTestCase
from screencast_backend import BUS_NAME, DESKTOP, write_portal_file
from servers import stop
from waiting import wait_for

from gi.repository import Gio, GLib  # the versions that mutter_desktop requires

SOURCE = Path(os.environ["ORBALISE_PIPEWIRE_SOURCE"])
ROW = WIDTH * 4
# (format, stride, offset): rows as tight as can be, padded as a GPU aligns them, and
# an odd stride after an odd offset, which leaves every pixel unaligned.
LAYOUTS = [(pixel_format, stride, offset) for pixel_format in ("BGRx", "RGBx", "BGRA", "RGBA")
           for stride, offset in ((ROW, 0), (ROW + 256, 0), (ROW + 3, 7))]
NO_FRAME = "Le bureau n\u2019a encore envoyé aucune image de l\u2019écran"
ENDED = "Le partage de l\u2019écran a pris fin"
MONITOR, HIDDEN_CURSOR, PERSISTENT = 1, 1, 2


class Source:
    """A pipewire_source process and the lines it writes."""

    def __init__(self, process):
        self.process = process
        self.pending = b""

    def line(self, timeout=30):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            ready, _, _ = select.select([self.process.stdout], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(self.process.stdout.fileno(), 256) if ready else b""
            if not chunk:
                raise AssertionError("pipewire_source said nothing more")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()


class ScreencastStreams(MutterProgramTestCase):
    def setUp(self):
        super().setUp()
        portals = self.scratch / "portals"
        portals.mkdir()
        write_portal_file(portals)
        self.spawn([SYSTEM_PYTHON, "-B", str(HERE / "screencast_backend.py")])
        wait_for(lambda: self.has_name(BUS_NAME), 30, 0.1, "the tests' ScreenCast backend")
        self.start_desktop_portal()
        self.pointer = self.remote_pointer()
        self.snapshots = 0

    def env(self):
        return dict(super().env(), XDG_CURRENT_DESKTOP=DESKTOP, XDG_DESKTOP_PORTAL_DIR=str(self.scratch / "portals"))

    def backend(self, method, args=None):
        return self.connection.call_sync(BUS_NAME, "/org/orbalise/test", "org.orbalise.test.ScreenCastBackend",
                                         method, args, None, 0, 10000, None).unpack()

    def share(self, pixel_format, stride, offset, mode):
        """Selects the zone anew, which the desktop answers with a stream of its monitor
        from a new source; returns the source once the program reads its stream."""
        source = Source(self.spawn([str(SOURCE), pixel_format, str(WIDTH), str(HEIGHT), str(stride), str(offset), mode],
                                   stdout=subprocess.PIPE))
        self.addCleanup(stop, source.process)
        node = source.line()
        self.assertRegex(node, r"^node \d+$")
        self.backend("ShareNext", GLib.Variant("(uuu)", (int(node.split()[1]), WIDTH, HEIGHT)))
        token_before = self.token_written()
        self.select_zone()
        self.wait_shared(token_before)
        self.assertEqual(source.line(), "linked")
        return source

    def end_sharing(self):
        """Ends the sharing from the desktop; returns once the portal has told its
        clients, the program among them."""
        closed = []
        subscription = self.connection.signal_subscribe(
            "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Session", "Closed", None, None,
            Gio.DBusSignalFlags.NONE, lambda *signal: closed.append(signal))
        try:
            self.backend("EndSharing")
            context = GLib.MainContext.default()
            wait_for(lambda: context.iteration(False) or closed, 10, 0.05, "the portal's Closed signal")
        finally:
            self.connection.signal_unsubscribe(subscription)

    def snapshot(self):
        """Takes a snapshot; the file it writes, if it writes one."""
        self.snapshot_command()
        self.snapshots += 1
        return self.home / f"Capture{self.snapshots}.png"

    def assert_refused(self, text):
        files = sorted(self.home.glob("Capture*"))
        path = self.snapshot()
        try:
            wait_for(lambda: self.box_saying(text), 20, 0.2, f"the refusal {text!r}")
        except AssertionError as error:
            labels = [n["name"] for n in self.tree() if n["role"] == "label"]
            raise AssertionError(f"{error}; the labels: {labels}; {path.name} written: {path.exists()}") from None
        self.press("OK")
        self.assertFalse(path.exists())
        self.assertEqual(sorted(self.home.glob("Capture*")), files)

    def test_streams_of_every_layout_and_fault(self):
        self.start_program()
        self.choose_home_folder()

        for pixel_format, stride, offset in LAYOUTS:
            with self.subTest(format=pixel_format, stride=stride, offset=offset):
                source = self.share(pixel_format, stride, offset, "frames")
                path = self.snapshot()
                self.wait_label(f"Cliché n°{self.snapshots}")
                self.assert_snapshot(path)
                stop(source.process)
        # What the program asked the desktop for: a monitor, without the cursor, kept.
        selection = self.backend("LastSelection")[0]
        self.assertEqual((selection.get("types"), selection.get("cursor_mode"), selection.get("persist_mode")),
                         (MONITOR, HIDDEN_CURSOR, PERSISTENT))

        with self.subTest("empty, corrupted and short buffers between whole frames"):
            source = self.share("BGRx", ROW, 0, "interleaved")
            for _ in range(2):
                path = self.snapshot()
                self.wait_label(f"Cliché n°{self.snapshots}")
                self.assert_snapshot(path)
            stop(source.process)

        with self.subTest("a stream that never sends a frame"):
            source = self.share("BGRx", ROW, 0, "silent")
            self.assert_refused(NO_FRAME)
            stop(source.process)

        with self.subTest("a stream that ends"):
            source = self.share("RGBx", ROW, 0, "frames")
            path = self.snapshot()
            self.wait_label(f"Cliché n°{self.snapshots}")
            self.assert_snapshot(path)
            source.process.send_signal(signal.SIGKILL)
            source.process.wait(timeout=10)
            self.assert_refused(ENDED)

        with self.subTest("a sharing that the desktop ends"):
            self.share("BGRA", ROW, 0, "frames")  # its stream goes on: only the portal's signal tells
            self.end_sharing()
            self.assert_refused(ENDED)


if __name__ == "__main__":
    unittest.main()
