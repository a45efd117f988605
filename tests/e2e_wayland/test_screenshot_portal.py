"""The native program where the desktop offers neither a wlroots capture nor the
ScreenCast portal, only the Screenshot portal: GNOME's compositor (mutter, headless)
with the real xdg-desktop-portal, whose one backend is the tests' own
(screenshot_backend.py), which writes a screenshot of the monitor to a new file at
each call, as some desktops do. Each snapshot holds exactly the zone of the desktop's
screenshot, the desktop's file is gone after it (only a file it made for the snapshot,
where desktops write screenshots: never a picture of the user's that its answer names),
and a screenshot the desktop refuses, fails or gives at another size is said in a box
and writes nothing."""
import json
import subprocess
import unittest

from mutter import HERE
from mutter_desktop import HEIGHT, PROGRAM, SYSTEM_PYTHON, WIDTH, MutterProgramTestCase
from screenshot_backend import write_picture
from servers import read_line
from sway import APP_ID
from waiting import wait_for

BACKEND_NAME = "org.freedesktop.impl.portal.desktop.orbalisetests"
CANCELLED = "La capture d\u2019écran a été annulée sur le bureau"
REFUSED = "Le bureau a refusé la capture d\u2019écran, ou n\u2019a pas pu la faire"
WRONG_SIZE = (f"La capture d\u2019écran du bureau mesure {2 * WIDTH} \u00D7 {HEIGHT} pixels et l\u2019écran de la "
              f"zone {WIDTH} \u00D7 {HEIGHT}")
NO_AUTOMATIC = "Le cliché automatique n\u2019est pas possible sur ce bureau"


class ScreenshotPortal(MutterProgramTestCase):
    def setUp(self):
        super().setUp()
        # The user's pictures, under their French name.
        self.pictures = self.home / "Images"
        self.pictures.mkdir()
        (self.scratch / "config" / "user-dirs.dirs").write_text('XDG_PICTURES_DIR="$HOME/Images"\n')
        self.control = self.scratch / "screenshot-control.json"
        self.calls = self.scratch / "screenshot-calls.log"
        portals = self.scratch / "portals"
        portals.mkdir()
        (portals / "orbalisetests.portal").write_text(
            f"[portal]\nDBusName={BACKEND_NAME}\n"
            "Interfaces=org.freedesktop.impl.portal.Screenshot;org.freedesktop.impl.portal.Access;\n"
            "UseIn=orbalisetests\n")
        backend = self.spawn([SYSTEM_PYTHON, "-B", str(HERE / "screenshot_backend.py"), BACKEND_NAME,
                              str(self.control), str(self.calls), str(self.pictures), str(WIDTH), str(HEIGHT)],
                             stdout=subprocess.PIPE)
        self.assertEqual(read_line(backend.stdout.fileno(), 30, "the Screenshot backend"), "ready")
        self.start_desktop_portal()
        self.pointer = self.remote_pointer()

    def env(self):
        return dict(super().env(), XDG_CURRENT_DESKTOP="orbalisetests", GDK_BACKEND="wayland",
                    XDG_DESKTOP_PORTAL_DIR=str(self.scratch / "portals"), XDG_DATA_HOME=str(self.scratch / "data"),
                    XDG_STATE_HOME=str(self.scratch / "state"))

    def answer(self, **control):
        self.control.write_text(json.dumps(control))

    def screenshot_calls(self):
        if not self.calls.exists():
            return []
        return [json.loads(line) for line in self.calls.read_text().splitlines()]

    def captures(self):
        return sorted(p.name for p in self.home.glob("Capture*"))

    def assert_desktop_files_removed(self):
        written = [c["path"] for c in self.screenshot_calls() if c.get("path")]
        self.assertTrue(written)
        self.assertEqual(list(self.pictures.iterdir()), [], "the desktop's screenshot files are left behind")

    def ready(self):
        self.start_program()
        self.choose_home_folder()
        self.select_zone()

    def test_each_snapshot_is_cut_out_of_the_desktops_screenshot(self):
        self.ready()
        self.press("Prendre un cliché", wait=False)  # answers once the snapshot is taken
        self.wait_label("Cliché n°1")
        self.assert_snapshot(self.home / "Capture1.png")
        self.assert_desktop_files_removed()
        self.snapshot_command()
        self.wait_label("Cliché n°2")
        self.assert_snapshot(self.home / "Capture2.png")
        self.assert_desktop_files_removed()
        # Watching the zone would ask for a screenshot four times a second: refused, and
        # the box is unticked again.
        self.act("press", APP_ID, "check box", "Cliché automatique", wait=False)
        wait_for(lambda: self.box_saying(NO_AUTOMATIC), 20, 0.2, "the refusal of automatic snapshots")
        self.press("OK")
        wait_for(lambda: not self.box_saying(NO_AUTOMATIC), 20, 0.2, "the box to close")
        automatic, = [n for n in self.tree() if n["role"] == "check box" and n["name"] == "Cliché automatique"]
        self.assertNotIn("checked", automatic["states"])
        calls = self.screenshot_calls()
        # Asked without a dialog; the frontend asked once whether programs may take
        # screenshots, and kept the answer.
        shots = [c for c in calls if c["call"] == "Screenshot"]
        self.assertEqual(len(shots), 2)
        self.assertTrue(all(c["options"].get("interactive") is False for c in shots), shots)
        self.assertEqual([c["call"] for c in calls].count("AccessDialog"), 1, calls)

    def test_a_screenshot_refused_failed_or_of_another_size_writes_nothing(self):
        self.ready()
        for control, box in (({"response": 1}, CANCELLED),
                             ({"response": 2}, REFUSED),
                             ({"size": [2 * WIDTH, HEIGHT]}, WRONG_SIZE)):  # two monitors side by side
            with self.subTest(control=control):
                self.answer(**control)
                self.snapshot_command()
                wait_for(lambda: self.box_saying(box), 20, 0.2, f"the box saying {box!r}")
                self.press("OK")
                wait_for(lambda: not self.box_saying(box), 20, 0.2, "the box to close")
                self.assertEqual(self.captures(), [])
                self.assertEqual(list(self.pictures.iterdir()), [])
        # The desktop's file of the wrong size was written, and removed.
        self.assertEqual(len([c for c in self.screenshot_calls() if c.get("path")]), 1)
        # Refused snapshots take their numbers, as on every desktop.
        self.answer()
        self.snapshot_command()
        self.wait_label("Cliché n°4")
        self.assert_snapshot(self.home / "Capture4.png")
        self.assert_desktop_files_removed()

    def test_only_a_file_the_desktop_made_for_the_snapshot_where_it_writes_screenshots_is_removed(self):
        self.ready()
        mine = self.pictures / "Mon écran.png"  # a screenshot of the user's, of the monitor's size
        write_picture(mine, WIDTH, HEIGHT)
        written = mine.read_bytes()
        documents = self.home / "Documents"
        screenshots = self.pictures / "Captures d\u2019écran"
        for folder in (documents, screenshots):
            folder.mkdir()
        new_in_documents = documents / "Screenshot from call 1.png"
        for number, (control, left) in enumerate((
                ({"existing": str(mine)}, {mine}),  # an answer in error names it
                ({"folder": str(documents)}, {mine, new_in_documents}),  # not where screenshots go
                ({"folder": str(screenshots)}, {mine, new_in_documents})), 1):
            with self.subTest(control=control):
                self.answer(**control)
                self.snapshot_command()
                self.wait_label(f"Cliché n°{number}")
                self.assert_snapshot(self.home / f"Capture{number}.png")
                files = {f for folder in (self.pictures, documents, screenshots) for f in folder.iterdir()
                         if f.is_file()}
                self.assertEqual(files, left)
        self.assertEqual(mine.read_bytes(), written)

    def test_presses_while_the_desktop_answers_wait_their_turn(self):
        """The press waits for the desktop's answer; another press meanwhile runs after
        it, never inside it."""
        self.ready()
        self.answer(delay=1.5)
        self.press("Prendre un cliché", wait=False)  # answers once the snapshot is taken
        wait_for(lambda: self.screenshot_calls(), 20, 0.05, "the first screenshot asked for")
        second = self.spawn([str(PROGRAM), "--snapshot"])
        self.assertEqual(second.wait(timeout=30), 0)
        self.wait_label("Cliché n°2", timeout=30)
        self.assert_snapshot(self.home / "Capture1.png")
        self.assert_snapshot(self.home / "Capture2.png")
        shots = [c for c in self.screenshot_calls() if c["call"] == "Screenshot"]
        self.assertEqual([c["overlapped"] for c in shots], [False, False])
        self.assert_desktop_files_removed()


if __name__ == "__main__":
    unittest.main()
