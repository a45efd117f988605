"""The native program on a wlroots compositor (sway, headless): the zone is dragged on
the main window's monitor and read, through the compositor's capture, in that
monitor's pixels, whatever its scale and its transform."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))

from picture import decode_png, first_difference  # noqa: E402
from scenarios import ModalLoopPressScenarios  # noqa: E402
from servers import stop  # noqa: E402
from sway import APP_ID, Output, SwayDesktop, SwayTestCase  # noqa: E402
from waiting import wait_for  # noqa: E402
from wayland_slides import WaylandSlideShow  # noqa: E402

REFUSAL = "Veuillez d\u2019abord définir la zone et le dossier."
NOT_RUNNING = "Aucun Orbalise n\u2019est lancé dans cette session"
COMMAND_HINT = ("Raccourci : associez la commande \u00AB orbalise --snapshot \u00BB à des touches dans la "
                "configuration du bureau")


class Snapshots:

    def expected(self, zone):
        left, top, right, bottom = zone
        return [self.screen_pixel(x, y) for y in range(top, bottom) for x in range(left, right)]

    def assert_zone_snapshot(self, path, zone, expected=None):
        width, height, rgb = decode_png(path)
        self.assertEqual((width, height), (zone[2] - zone[0], zone[3] - zone[1]))
        pixels = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
        expected = expected or self.expected(zone)
        if pixels != expected:
            self.fail(f"{path.name}: pixel {first_difference(rgb, bytes(c for p in expected for c in p), width)} "
                      f"differs from the output")

    def wait_file(self, path):
        return wait_for(lambda: path.exists() and path, 30, 0.1, f"{path.name} to be written")


class ExactPixels(Snapshots):
    """The snapshot holds the output's pixels of the zone exactly; Label3 shows the
    zone in those pixels."""

    def test_snapshots_hold_the_zone_exactly(self):
        folder = self.new_folder("Clichés")
        self.choose_folder(folder)
        zone = tuple(v * self.output.scale for v in (20, 30, 220, 170))
        self.select_zone(*map(int, zone))
        for number in (1, 2):
            self.snapshot()
            self.wait_label("Cliché n°", f"Cliché n°{number}")
            self.assert_zone_snapshot(self.wait_file(folder / f"Capture{number}.png"), tuple(map(int, zone)))


class ScaleOne(ExactPixels, SwayTestCase):
    outputs = (Output(1280, 1024, 1),)

    def snapshot_command(self):
        """`orbalise --snapshot`, as a key bound in the compositor runs it: its exit
        status and what it said."""
        command = self.desktop.launch("--snapshot")
        status = command.wait(timeout=30)
        return status, self.desktop.output_of(command)

    def test_the_snapshot_command_presses_the_running_programs_shortcut(self):
        button = self.accessible("push button", "Prendre un cliché")
        self.assertEqual(button["description"], COMMAND_HINT)
        # Refused like the button while no zone is set, in the running program.
        self.assertEqual(self.snapshot_command()[0], 0)
        self.assertEqual(self.dismiss_box(REFUSAL), ("Orbalise", REFUSAL))
        folder = self.new_folder("commande")
        self.choose_folder(folder)
        self.select_zone(40, 50, 240, 150)
        for number in (1, 2):
            self.assertEqual(self.snapshot_command()[0], 0)
            self.assert_zone_snapshot(self.wait_file(folder / f"Capture{number}.png"), (40, 50, 240, 150))
            self.wait_label("Cliché n°", f"Cliché n°{number}")
        # With no program running, the command says so, in a box and on its error
        # stream, and fails.
        self.desktop.program.terminate()
        self.desktop.program.wait(timeout=10)
        command = self.desktop.launch("--snapshot")
        self.assertEqual(self.dismiss_box(NOT_RUNNING)[0], "Orbalise")
        self.assertNotEqual(command.wait(timeout=30), 0)
        self.assertIn(NOT_RUNNING, self.desktop.output_of(command))


class SnapshotCommandDuringModalLoops(ModalLoopPressScenarios, SwayTestCase):
    """`orbalise --snapshot` stands for the shortcut here, and is held to its rule: a
    press inside the overlay, the chooser or a box does nothing, then or later."""

    def press_shortcut(self):
        command = self.desktop.launch("--snapshot")
        self.assertEqual(command.wait(timeout=30), 0, self.desktop.output_of(command))


class ScaleTwo(ExactPixels, SwayTestCase):
    outputs = (Output(2560, 2048, 2),)


class SecondOutput(ExactPixels, SwayTestCase):
    """On the second of two outputs the zone is in that output's pixels, and its
    pixels are read, not the first output's at the same place."""
    outputs = (Output(1280, 1024, 1), Output(1600, 1200, 1))
    focused = 1


class FractionalScale(Snapshots, SwayTestCase):
    """At 1.5 pixels a logical pixel (which GTK 3 sees as 2), a point names the pixel
    under it, rounded down, and the snapshot holds the output's pixels there."""
    outputs = (Output(1920, 1536, 1.5),)

    def test_zone_in_the_outputs_pixels(self):
        folder = self.new_folder("Clichés")
        self.choose_folder(folder)
        self.open_overlay()
        self.desktop.drag((21, 31), (221, 171))  # logical points of the layout
        zone = (31, 46, 331, 256)  # each times 1.5, rounded down
        self.wait_label("Zone : ", "Zone : ({},{})-({},{})".format(*zone))
        # Swaybg's picture is scaled by the compositor here: what the output shows is
        # the reference.
        shown = self.desktop.output_pixels(0)
        self.snapshot()
        self.assert_zone_snapshot(self.wait_file(folder / "Capture1.png"), zone,
                                  [shown[y][x] for y in range(zone[1], zone[3]) for x in range(zone[0], zone[2])])


class TurnedOutputs(Snapshots, SwayTestCase):
    """Outputs turned and mirrored by their transform, a portrait monitor among them:
    wlroots' capture gives each in its mode's pixels as the device scans them out, with
    its damage in those pixels, and the program turns them back. On each, the overlay
    covers the output as it is shown, the zone is dragged and shown in its pixels, and
    the snapshot holds exactly what the output shows there; automatic snapshots see
    what is drawn in the zone. One sway serves every case; each starts the program on
    the first output, where GTK's folder chooser fits, and moves its main window to the
    output of the case."""
    # sway's names: its 90 is wl_output's 270, turning the other way.
    outputs = (Output(1280, 1024), Output(640, 480, 1, "90"), Output(640, 480, 1, "180"),
               Output(640, 480, 1, "270"), Output(1280, 960, 2, "flipped-90"))

    @classmethod
    def setUpClass(cls):
        cls.shared_desktop = SwayDesktop(cls.outputs)
        cls.addClassCleanup(cls.shared_desktop.close)

    def setUp(self):
        self.desktop = self.shared_desktop
        self.desktop.swaymsg("focus", "output", "HEADLESS-1")
        self.main_window = self.desktop.start()
        self.addCleanup(self.close_program)
        self.output, self.output_left = self.outputs[0], 0

    def close_program(self):
        stop(self.desktop.program)
        self.desktop.wait_gone("Orbalise")

    def move_to_output(self, index):
        """The main window, in the middle of output `index`; the overlay opens there."""
        self.desktop.swaymsg(f'[app_id="{APP_ID}" title="^Orbalise$"]', "move", "container", "to", "output",
                             f"HEADLESS-{index + 1}")
        self.focused, self.output = index, self.outputs[index]
        self.output_left = sum(o.logical[0] for o in self.outputs[:index])
        on_output = range(self.output_left, self.output_left + self.output.logical[0])
        wait_for(lambda: (self.desktop.windows("Orbalise") or [(-1,)])[0][0] in on_output, 15, 0.05,
                 f"the main window on output {index + 1}")

    def assert_exact_snapshot_on(self, index, zone):
        """`zone`, in the output's pixels as shown, clear of the main window."""
        folder = self.new_folder(f"Clichés {self.outputs[index].transform}")
        self.choose_folder(folder)
        self.move_to_output(index)
        overlay = self.open_overlay()
        self.assertEqual(overlay["extents"][2:], list(self.output.logical), "the overlay covers the output")
        self.drag(zone[:2], zone[2:])
        wait_for(lambda: not self.overlay(), 15, 0.05, "the zone overlay to close")
        self.wait_label("Zone : ", "Zone : ({},{})-({},{})".format(*zone))
        self.snapshot()
        # What the output shows there, read as it shows it, is the known picture.
        shown = self.desktop.output_pixels(index)
        shown_zone = [shown[y][x] for y in range(zone[1], zone[3]) for x in range(zone[0], zone[2])]
        self.assertEqual(shown_zone, self.expected(zone), "the output shows the known picture in the zone")
        self.assert_zone_snapshot(self.wait_file(folder / "Capture1.png"), zone, shown_zone)
        self.wait_label("Cliché n°", "Cliché n°1")
        self.assertEqual(self.message_boxes(), [])

    def test_turned_a_quarter(self):
        self.assert_exact_snapshot_on(1, (17, 23, 461, 139))

    def test_turned_half_a_turn(self):
        self.assert_exact_snapshot_on(2, (23, 421, 617, 474))

    def test_turned_three_quarters(self):
        self.assert_exact_snapshot_on(3, (9, 501, 471, 633))

    def test_mirrored_and_turned_a_quarter_at_scale_two(self):
        self.assert_exact_snapshot_on(4, (34, 46, 922, 278))

    def test_automatic_snapshots_see_what_is_drawn_in_the_zone(self):
        """The slides drawn over the zone reach the program as the copies' damage, which
        lies elsewhere in the buffer's pixels than on the output: each slide is saved."""
        folder = self.new_folder("automatique")
        self.choose_folder(folder)
        self.move_to_output(1)
        zone = (9, 501, 471, 633)
        self.select_zone(*zone)
        with WaylandSlideShow(self.desktop, zone, (self.output_left, 0)) as show:
            def saved(number, slide):
                self.wait_label("Cliché n°", f"Cliché n°{number}")
                width, height, rgb = decode_png(self.wait_file(folder / f"Capture{number}.png"))
                self.assertEqual((width, height), (show.width, show.height))
                self.assertEqual(show.slide_of(rgb), slide, f"Capture{number}.png")

            show.cut("A")
            self.click_automatic()
            wait_for(self.automatic_ticked, 10, 0.1, "the box to be ticked")
            saved(1, "A")
            show.cut("B")
            saved(2, "B")

if __name__ == "__main__":
    unittest.main()
