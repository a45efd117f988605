"""The native program on GNOME's compositor (mutter, headless), which hands its screen
out only through the ScreenCast desktop portal and PipeWire: the user shares a monitor
once, in GNOME's "Screen Share" dialog, and the snapshots hold exactly what a client
painted there; the next run shares it again through the kept restore token, without
asking."""
import os
import subprocess
import unittest
from pathlib import Path

from mutter_desktop import MutterProgramTestCase
from servers import read_line, stop
from waiting import wait_for

NOT_YET_SHARED = "Le bureau ne partage pas encore l\u2019écran"
ENDED = "Le partage de l\u2019écran a pris fin"
PAINTER = Path(os.environ["ORBALISE_WAYLAND_PAINTER"])


class PortalDesktop(MutterProgramTestCase):
    """GNOME's desktop with its portal, the monitor painted with the test picture, the
    program driven through AT-SPI and mutter's remote pointer."""

    def setUp(self):
        super().setUp()
        self.spawn(["/usr/libexec/xdg-desktop-portal-gnome"])
        wait_for(lambda: self.has_name("org.freedesktop.impl.portal.desktop.gnome"), 30, 0.1, "GNOME's portal")
        self.start_desktop_portal()
        painter = self.spawn([str(PAINTER), *map(str, self.shown)], stdout=subprocess.PIPE)
        self.assertEqual(read_line(painter.stdout.fileno(), 30, "the painter"), "painted")
        self.pointer = self.remote_pointer()

    def asking(self):
        return self.act("asking").stdout.strip() == "1"

    def share(self):
        wait_for(self.asking, 30, 0.3, "GNOME's Screen Share dialog")
        token_before = self.token_written()
        result = self.act("share")
        self.assertEqual(result.returncode, 0, result.stderr)
        wait_for(lambda: not self.asking(), 20, 0.2, "the dialog to close")
        self.wait_shared(token_before)


class ScreencastPortal(PortalDesktop):
    def test_the_monitor_is_shared_once_and_read_exactly(self):
        program = self.start_program()
        self.choose_home_folder()
        self.select_zone()
        # The desktop asks which monitor to share; until the user answers, a snapshot
        # is refused, never taken from nothing.
        wait_for(self.asking, 30, 0.3, "GNOME's Screen Share dialog")
        self.snapshot_command()
        wait_for(lambda: self.box_saying(NOT_YET_SHARED), 20, 0.2, "the refusal while the screen is not shared")
        self.press("OK")
        self.assertEqual(list(self.home.glob("Capture*")), [])
        self.share()
        self.snapshot_command()
        # The refused snapshot took the first number, as on every desktop.
        self.wait_label("Cliché n°2")
        self.assert_snapshot(self.home / "Capture2.png")
        token = self.token_file()
        self.assertTrue(token.read_text())
        self.assertEqual(token.stat().st_mode & 0o777, 0o600)
        stop(program)

        # The next run shares the same monitor through the kept token: no dialog.
        token_before = self.token_written()
        program = self.start_program()
        self.choose_home_folder()
        self.select_zone()
        self.wait_shared(token_before)
        self.snapshot_command()
        self.wait_label("Cliché n°1")
        self.assert_snapshot(self.home / "Capture1.png")
        self.assertFalse(self.asking())
        stop(program)

        # A token the desktop does not know gives its dialog back, not an error, and
        # the new token replaces it.
        token.write_text("unknown")
        self.start_program()
        self.choose_home_folder()
        self.select_zone()
        self.share()
        self.snapshot_command()
        self.wait_label("Cliché n°3")
        self.assert_snapshot(self.home / "Capture3.png")
        self.assertNotIn(token.read_text(), ("", "unknown"))

        # Once the stream ends (PipeWire gone here), a snapshot says so and writes
        # nothing.
        stop(self.pipewire)
        self.snapshot_command()
        wait_for(lambda: self.box_saying(ENDED), 20, 0.2, "the refusal once the stream ended")
        self.assertEqual(sorted(p.name for p in self.home.glob("Capture*")),
                         ["Capture1.png", "Capture2.png", "Capture3.png"])

if __name__ == "__main__":
    unittest.main()
