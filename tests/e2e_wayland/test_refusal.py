"""Where the Wayland compositor offers no way of reading the screen that the program
knows, it refuses to start and says why, rather than write black pictures: here
GNOME's compositor alone (mutter, headless), with no desktop portal to hand its screen
out."""
import json
import os
import subprocess
import unittest
from pathlib import Path

from mutter import HERE, MutterTestCase
from sway import APP_ID
from waiting import wait_for

PROGRAM = Path(os.environ["ORBALISE_NATIVE_PROGRAM"])
REFUSAL = ("Orbalise ne peut pas lire l\u2019écran de ce bureau Wayland : le compositeur n\u2019offre pas la "
           "capture d\u2019écran des compositeurs wlroots (zwlr_screencopy_manager_v1), et aucun portail de bureau "
           "ne partage l\u2019écran (org.freedesktop.portal.ScreenCast) ni n\u2019en prend de capture "
           "(org.freedesktop.portal.Screenshot). Ouvrez une session X11 ou un bureau qui offre l\u2019un de ces "
           "moyens (sway, GNOME, KDE Plasma, Hyprland\u2026) pour prendre des clichés.")


class NoCaptureProtocol(MutterTestCase):
    def boxes(self):
        """The texts of the program's boxes, read through AT-SPI."""
        out = subprocess.run(["/usr/bin/python3", str(HERE.parent / "e2e_native" / "atspi_tree.py"), APP_ID],
                             env=self.env(), capture_output=True, timeout=30)
        tree = json.loads(out.stdout) if out.returncode == 0 else []
        return [n["name"] for n in tree if n["role"] == "label" and n["name"].startswith("Orbalise ne peut")]

    def test_the_program_says_why_it_cannot_read_the_screen_and_stops(self):
        log = self.scratch / "orbalise.log"
        with open(log, "wb") as out:
            program = self.spawn([str(PROGRAM)], stdout=out, stderr=subprocess.STDOUT)
        # Said on the error stream, and in a box that waits for the person.
        wait_for(lambda: REFUSAL in log.read_text(errors="replace"), 30, 0.1, "the refusal on the error stream")
        self.assertEqual(wait_for(self.boxes, 30, 0.2, "the refusal's box"), [REFUSAL])
        self.assertIsNone(program.poll())  # until it is dismissed


if __name__ == "__main__":
    unittest.main()
