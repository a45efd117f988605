"""The native program on GNOME's compositor at the scales other than 1 (which
test_screencast_portal covers): 2, in GNOME's default layout in pixels, and 1.5, with
mutter's framebuffers scaled; and on a monitor turned a quarter. The zone dragged on the overlay is in the monitor's
pixels, each point the pixel under it (rounded down) and the right and bottom edges
exclusive; Label3 shows it, and the snapshot read from the portal's stream holds
exactly those pixels of the picture painted one picture pixel on each monitor pixel."""
import unittest

from mutter_desktop import HEIGHT, WIDTH
from test_screencast_portal import PortalDesktop


class ZoneInTheMonitorsPixels:
    # In the monitor's pixels, where no logical pixel starts: a point taken to the
    # logical pixel under it, or scaled by GTK's whole scale, lands elsewhere.
    zone = None

    def test_the_zone_and_its_snapshot_are_in_the_monitors_pixels(self):
        self.start_program()
        self.choose_home_folder()
        self.select_zone(self.zone[:2], self.zone[2:], self.zone)
        self.share()
        self.snapshot_command()
        self.wait_label("Cliché n°1")
        self.assert_snapshot(self.home / "Capture1.png", self.zone)


class ScaleTwo(ZoneInTheMonitorsPixels, PortalDesktop):
    scale = 2
    monitor = (WIDTH * 2, HEIGHT * 2)
    zone = (1141, 861, 1539, 1159)


class ScaleOneAndAHalf(ZoneInTheMonitorsPixels, PortalDesktop):
    scale = 1.5
    monitor = (WIDTH * 3 // 2, HEIGHT * 3 // 2)
    zone = (857, 647, 1153, 869)


class TurnedAQuarter(ZoneInTheMonitorsPixels, PortalDesktop):
    """A portrait monitor: the stream's frames show it as it is shown, unlike wlroots'
    capture, which gives the mode's pixels unturned."""
    transform = 1
    layout = (HEIGHT, WIDTH)
    zone = (371, 633, 569, 781)


if __name__ == "__main__":
    unittest.main()
