"""The native program reading a monitor through the real ScreenCast desktop portal, whose
backend (screencast_backend.py) shares a PipeWire stream that the test sends
(tests/probe/pipewire_source.c): each pixel format and row layout a desktop may send is
read exactly; empty, corrupted and short buffers never replace the last whole frame; a
stream that never sends a frame, or that ends, and a sharing that the desktop ends, are
refused, and nothing is written. Automatic snapshots copy the zone only when a frame's
damage (SPA_META_VideoDamage) meets it, and then only the part it says was drawn, or
when a frame does not say where it drew; each new picture is saved once it has settled,
exactly as sent. The desktop's restore token
is kept only for the zone's monitor, and one that brings another is forgotten; where
the desktop gives no monitor's place, the stream's size is checked; a token file that is
not a small token's is ignored, and said once.
Headless mutter shows the program and its overlay; the stream stands for its monitor."""
import os
import select
import signal
import subprocess
import time
import unittest
from pathlib import Path

from mutter import HERE
from mutter_desktop import HEIGHT, PROGRAM, SYSTEM_PYTHON, WIDTH, ZONE, MutterProgramTestCase
from sway import APP_ID
from screencast_backend import BUS_NAME, DESKTOP, write_portal_file
from servers import stop
from picture import decode_png, first_difference, zone_rgb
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
OTHER_MONITOR = "Le bureau partage un autre écran que celui de la zone"
RIGHT_OF_THE_ZONES = [WIDTH, 0]  # the place of a monitor right of the zone's, in the desktop's layout
NOT_A_TOKEN = "n\u2019est pas un jeton de partage d\u2019écran"
MONITOR, HIDDEN_CURSOR, PERSISTENT = 1, 1, 2
AUTOMATIC = "Cliché automatique"
SETTLE, PERIOD = 1.0, 0.25  # docs/automatic-snapshots.md: SettleTime, and the watcher's period
# Damage as pipewire_source takes it (x,y,width,height in the monitor's pixels).
LEFT, TOP, RIGHT, BOTTOM = ZONE
WHOLE_MONITOR = f"0,0,{WIDTH},{HEIGHT}"
OVER_THE_ZONE = f"{LEFT},{TOP},{RIGHT - LEFT},{BOTTOM - TOP}"
ELSEWHERE = "10,10,40,40"
# Touching the zone's left and top edges, not meeting it.
BESIDE_THE_ZONE = (f"0,0,{LEFT},{HEIGHT}", f"{LEFT},0,{WIDTH - LEFT},{TOP}")
# Over the zone's top left corner and beyond its edges; in the zone, its top left
# 100 × 50 pixels.
OVER_A_CORNER = f"{LEFT - 50},{TOP - 50},150,100"
CORNER = (LEFT, TOP, LEFT + 100, TOP + 50)


def slide_zone(seed):
    """Where the zone lies in the test picture in picture `seed` of pipewire_source."""
    return LEFT + 4000 * seed, TOP + 3000 * seed, RIGHT + 4000 * seed, BOTTOM + 3000 * seed


def slide_rgb(seed):
    return zone_rgb(slide_zone(seed))


def spliced(rgb, over, rect):
    """The zone's RGB bytes `rgb`, with those of `over` in `rect` (the monitor's pixels)."""
    width = (RIGHT - LEFT) * 3
    left, right = (rect[0] - LEFT) * 3, (rect[2] - LEFT) * 3
    rows = [rgb[y * width:(y + 1) * width] for y in range(BOTTOM - TOP)]
    for y in range(rect[1] - TOP, rect[3] - TOP):
        rows[y] = rows[y][:left] + over[y * width + left:y * width + right] + rows[y][right:]
    return b"".join(rows)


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

    def show(self, seed, *damage):
        """Shows picture `seed` in every frame from now on, with that damage, or none
        said when there is none."""
        self.process.stdin.write(f"show {seed} {'damage ' + ' '.join(damage) if damage else 'none'}\n".encode())
        self.process.stdin.flush()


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

    def selections(self):
        """What the program asked the desktop for at each selection of a source."""
        return self.backend("Selections")[0]

    def share(self, pixel_format, stride, offset, mode, slide=(), position=(0, 0)):
        """Selects the zone anew, which the desktop answers with a stream of its monitor
        from a new source (at `position` in the desktop's layout, none when empty);
        returns the source once the program reads its stream. A source of slides shows
        `slide` (Source.show's arguments) from the start."""
        source = Source(self.spawn([str(SOURCE), pixel_format, str(WIDTH), str(HEIGHT), str(stride), str(offset), mode],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE))
        self.addCleanup(stop, source.process)
        node = source.line()
        self.assertRegex(node, r"^node \d+$")
        if slide:
            source.show(*slide)
        self.backend("ShareNext", GLib.Variant("(uuuai)", (int(node.split()[1]), WIDTH, HEIGHT, list(position))))
        token_before = self.token_written()
        self.select_zone()
        self.wait_shared(token_before)
        self.assertEqual(source.line(), "linked")
        return source

    def share_refused(self, size, position):
        """Selects the zone anew, which the desktop answers with a monitor of `size` at
        `position` (none when empty), not the zone's: once the program has ended that
        sharing, a snapshot says why and writes nothing."""
        closed = self.backend("ClosedSessions")[0]
        self.backend("ShareNext", GLib.Variant("(uuuai)", (0, *size, list(position))))
        self.select_zone()
        wait_for(lambda: self.backend("ClosedSessions")[0] > closed, 30, 0.1, "the program to end the sharing")
        self.assert_refused(OTHER_MONITOR)

    def snapshot_exact(self):
        path = self.snapshot()
        self.wait_label(f"Cliché n°{self.snapshots}")
        self.assert_snapshot(path)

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

    def captures(self):
        return sorted(p.name for p in self.home.glob("Capture*"))

    def assert_saved_once_settled(self, number, seed, shown_at, part=None):
        """Capture`number` is picture `seed`'s zone, written once that picture had stayed
        the settling time since it was shown at `shown_at`, and no other file came. With
        `part` ((seed, rectangle of the monitor)): that picture's pixels there."""
        path = self.home / f"Capture{number}.png"
        try:
            wait_for(path.exists, 20, 0.05, f"{path.name}, picture {seed} saved")
        except AssertionError as error:
            shown = [(n["role"], n["name"], n["states"]) for n in self.tree() if n["role"] in ("label", "check box")]
            raise AssertionError(f"{error}; files {self.captures()}; shown: {shown}") from None
        self.assertGreaterEqual(time.monotonic() - shown_at, SETTLE)
        if part:
            width, height, rgb = decode_png(path)
            expected = spliced(slide_rgb(seed), slide_rgb(part[0]), part[1])
            if rgb != expected:
                self.fail(f"{path.name}: pixel {first_difference(rgb, expected, width)} differs from the pictures sent")
        else:
            self.assert_snapshot(path, slide_zone(seed))
        self.assertEqual(self.captures(), [f"Capture{n}.png" for n in range(1, number + 1)])

    def assert_nothing_saved(self, files):
        """No new file while a picture that any copy would save stays longer than it
        needs to settle and be saved, with a late look's margin."""
        time.sleep(SETTLE + PERIOD + 0.75)
        self.assertEqual(self.captures(), [f"Capture{n}.png" for n in range(1, files + 1)])

    @staticmethod
    def draw_elsewhere(source, seed):
        """Goes on showing picture `seed`, now drawn away from the zone, until the
        program has looked at least twice: a look takes all that the frames drew since
        the look before, and copies the newest frame, so that a frame drawn over the zone
        just before a look would let it copy whatever the next frames show."""
        source.show(seed, ELSEWHERE)
        time.sleep(3 * PERIOD)

    def test_automatic_snapshots_copy_the_zone_where_the_frames_say_it_was_drawn(self):
        self.start_program()
        self.choose_home_folder()
        source = self.share("BGRx", ROW, 0, "slides", slide=(1, WHOLE_MONITOR))
        result = self.act("press", APP_ID, "check box", AUTOMATIC)
        self.assertEqual(result.returncode, 0, result.stderr)
        shown_at = time.monotonic()
        wait_for(lambda: any(n["role"] == "check box" and n["name"] == AUTOMATIC and "checked" in n["states"]
                             for n in self.tree()), 20, 0.2, "the box ticked")

        with self.subTest("each new picture drawn over the zone, once settled, and no duplicate"):
            self.assert_saved_once_settled(1, 1, shown_at)
            shown_at = time.monotonic()
            source.show(2, ELSEWHERE, OVER_THE_ZONE)
            self.assert_saved_once_settled(2, 2, shown_at)
            self.assert_nothing_saved(2)  # frames of it, drawn over the zone, keep coming

        with self.subTest("the damage is trusted: drawn beside the zone, the zone is not copied"):
            self.draw_elsewhere(source, 2)
            source.show(3, *BESIDE_THE_ZONE)  # pixels changed in the zone all the same
            self.assert_nothing_saved(2)
            shown_at = time.monotonic()
            source.show(3, OVER_THE_ZONE)
            self.assert_saved_once_settled(3, 3, shown_at)

        with self.subTest("frames that do not say where they drew"):
            self.draw_elsewhere(source, 3)
            shown_at = time.monotonic()
            source.show(4)
            self.assert_saved_once_settled(4, 4, shown_at)

        with self.subTest("the damage is trusted: drawn over a corner of the zone, only that corner is copied"):
            self.draw_elsewhere(source, 4)
            shown_at = time.monotonic()
            source.show(5, OVER_A_CORNER)  # pixels changed in all the zone all the same
            self.assert_saved_once_settled(5, 4, shown_at, part=(5, CORNER))

        with self.subTest("a stream without damage"):
            # The zone selected anew: a new zone starts afresh.
            shown_at = time.monotonic()
            source = self.share("RGBx", ROW, 0, "slides-without-damage", slide=(6,))
            self.assert_saved_once_settled(6, 6, shown_at)
            shown_at = time.monotonic()
            source.show(7, ELSEWHERE)  # a desktop that never tells: the rectangles are not sent
            self.assert_saved_once_settled(7, 7, shown_at)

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
        selection = self.selections()[-1]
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


    def test_the_restore_token_goes_with_the_zones_monitor_alone(self):
        self.start_program()
        self.choose_home_folder()

        with self.subTest("another monitor picked: refused, and its token not kept"):
            self.share_refused((WIDTH, HEIGHT), RIGHT_OF_THE_ZONES)
            self.assertFalse(self.token_file().exists())

        with self.subTest("the zone's monitor picked next: the desktop asks without a token"):
            source = self.share("BGRx", ROW, 0, "frames")
            self.assertNotIn("restore_data", self.selections()[-1])
            self.snapshot_exact()
            stop(source.process)

        with self.subTest("a kept token that brings another monitor: forgotten, and the desktop asks"):
            self.backend("RestoreAt", GLib.Variant("(ai)", (RIGHT_OF_THE_ZONES,)))  # the monitors rearranged
            asked = len(self.selections())
            source = self.share("BGRx", ROW, 0, "frames")
            self.assertEqual(["restore_data" in s for s in self.selections()[asked:]], [True, False])
            self.snapshot_exact()
            stop(source.process)

        with self.subTest("no place given (older KDE Plasma): the stream's size is checked"):
            self.token_file().unlink()  # a desktop of its own, which made no token yet
            self.share_refused((WIDTH + 224, HEIGHT + 168), ())
            source = self.share("BGRx", ROW, 0, "frames", position=())
            self.snapshot_exact()
            stop(source.process)
            # The one monitor of that size: its token is kept.
            self.assertTrue(self.token_file().read_text())

    def test_a_token_file_that_is_no_small_token_is_ignored_and_said_once(self):
        errors = self.scratch / "stderr"
        with open(errors, "wb") as out:
            self.spawn([str(PROGRAM)], stderr=out)
        self.wait_label("Zone : ")
        self.choose_home_folder()
        token = self.token_file()
        token.parent.mkdir(parents=True)
        real = self.scratch / "a-token"
        real.write_text("unknown")
        for kind, make in (("a named pipe", lambda: os.mkfifo(token)),  # froze the program, waiting for a writer
                           ("bytes that are not UTF-8", lambda: token.write_bytes(b"\xff\xfe\x80token")),
                           ("a link to a token", lambda: token.symlink_to(real))):
            with self.subTest(kind):
                token.unlink(missing_ok=True)
                make()
                source = self.share("BGRx", ROW, 0, "frames")  # asked without a token, the new one kept
                self.assertNotIn("restore_data", self.selections()[-1])
                self.assertTrue(token.is_file() and not token.is_symlink())
                self.snapshot_exact()
                stop(source.process)
        said = errors.read_text(errors="replace")
        self.assertEqual(said.count(NOT_A_TOKEN), 1, said)
        # Not the flood of GLib's criticals that bytes passed on as a token made.
        self.assertNotIn("GLib-CRITICAL", said)


if __name__ == "__main__":
    unittest.main()
