"""The shortcut bound by the desktop through the GlobalShortcuts portal, on a headless
sway with a portal of the test's own (shortcuts_portal.py) that offers it as
documented: the program asks once for "Prendre un cliché" on Ctrl+Alt+Shift+C, each
activation takes one snapshot of exact pixels (none inside a modal loop of the
program), the tooltip says what the desktop answered, `orbalise --snapshot` keeps
working, and the session is closed when the program ends. Where the portal has the
host registry and wants an application id (xdg-desktop-portal 1.21 and later), the
program registers its id before anything else, and its next run finds its shortcut
listed with the user's keys and binds it again without a dialog. One sway serves every case; each starts its own portal and
program."""
import json
import subprocess
import sys
import time
import unittest
from pathlib import Path

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))

from scenarios import ModalLoopPressScenarios  # noqa: E402
from servers import read_line, stop  # noqa: E402
from sway import APP_ID, HERE, SYSTEM_PYTHON, SwayDesktop, SwayTestCase  # noqa: E402
from test_wlroots import REFUSAL, Snapshots  # noqa: E402
from waiting import wait_for  # noqa: E402

PORTAL_NAME = "org.freedesktop.portal.Desktop"
CONTROL = ("/org/orbalise/test/ShortcutsPortal", "org.orbalise.test.ShortcutsPortal")
ASKED = {"id": "shortcut", "description": "Prendre un cliché", "preferred_trigger": "CTRL+ALT+SHIFT+c"}
BIND_THE_COMMAND = ("associez la commande \u00AB orbalise --snapshot \u00BB à des touches dans la configuration du "
                    "bureau")


_SWAY = []  # the one desktop of the module's tests


def setUpModule():
    _SWAY.append(SwayDesktop(SwayTestCase.outputs, SwayTestCase.focused))
    unittest.addModuleCleanup(_SWAY[0].close)


class PortalShortcutCase(SwayTestCase):
    """Each test starts the portal, answering as `answer` says, with the rules of
    `portal_rules` (shortcuts_portal.py's options), then the program."""

    answer = "bind"
    portal_rules = ()

    def setUp(self):
        self.desktop = _SWAY[0]
        self.output = self.outputs[self.focused]
        self.output_left = 0
        self.start_portal()
        self.start_program()

    def start_portal(self):
        portal = subprocess.Popen([SYSTEM_PYTHON, "-B", str(HERE / "shortcuts_portal.py"), "--answer", self.answer,
                                   *self.portal_rules],
                                  env=self.desktop.base_env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  start_new_session=True)
        self.addCleanup(portal.stdout.close)
        self.addCleanup(stop, portal)
        self.assertEqual(read_line(portal.stdout.fileno(), 30, "the shortcuts portal"), "ready")
        self.connection = Gio.DBusConnection.new_for_address_sync(
            self.desktop.bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.addCleanup(self.connection.close_sync, None)

    def start_program(self):
        self.main_window = self.desktop.start()
        self.addCleanup(self.stop_program, self.desktop.program)

    def stop_program(self, program):
        stop(program)
        self.desktop.wait_gone("Orbalise")

    def control(self, method, signature=None, *args):
        answer = self.connection.call_sync(PORTAL_NAME, *CONTROL, method,
                                           GLib.Variant(signature, args) if signature else None, None,
                                           Gio.DBusCallFlags.NONE, 10000, None)
        return answer.unpack()[0] if answer.unpack() else None

    def record(self):
        return json.loads(self.control("Record"))

    def activate(self):
        """The desktop's keys pressed and released once: an Activated and a Deactivated."""
        return self.control("Activate", "(s)", "shortcut")

    def hint(self):
        return self.accessible("push button", "Prendre un cliché")["description"]

    def wait_hint(self, text):
        seen = []
        try:
            wait_for(lambda: seen.append(self.hint()) or seen[-1] == text, 20, 0.2, f"the tooltip {text!r}")
        except AssertionError:
            self.fail(f"the tooltip says {seen[-1:]!r}, not {text!r}")

    def close_program(self):
        """Closes the window, which ends the program."""
        program = self.desktop.program
        self.desktop.swaymsg(f"[app_id={APP_ID}]", "kill")
        self.assertEqual(program.wait(timeout=30), 0)

    def snapshot_command(self):
        command = self.desktop.launch("--snapshot")
        self.assertEqual(command.wait(timeout=30), 0, self.desktop.output_of(command))


class BoundByTheDesktop(Snapshots, PortalShortcutCase):

    def test_the_desktops_keys_take_snapshots_and_the_session_ends_with_the_program(self):
        self.wait_hint("Raccourci : Ctrl+Alt+Shift+C")  # in the desktop's own words
        record = self.record()
        self.assertEqual(record["version_reads"], 1)
        # A portal without the registry: nothing registered, and no id asked for.
        self.assertEqual(record["calls"], [["CreateSession", "", None], ["ListShortcuts", "", None],
                                           ["BindShortcuts", "", None]])
        [session] = record["sessions"]
        self.assertEqual(session["asked"], [ASKED])
        self.assertEqual(session["parent_window"], "")

        folder = self.new_folder("portail")
        self.choose_folder(folder)
        zone = (40, 50, 240, 150)
        self.select_zone(*zone)
        for number in (1, 2):
            self.assertEqual(self.activate(), 1)
            self.assert_zone_snapshot(self.wait_file(folder / f"Capture{number}.png"), zone)
            self.wait_label("Cliché n°", f"Cliché n°{number}")
        # The command stands beside the desktop's keys.
        self.snapshot_command()
        self.wait_file(folder / "Capture3.png")
        self.wait_label("Cliché n°", "Cliché n°3")
        time.sleep(1.0)  # a Deactivated taken for a press would have written a fourth by now
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Capture1.png", "Capture2.png", "Capture3.png"])

        # Closing the window ends the program, which closes its session.
        self.close_program()
        self.assertEqual([s["closed"] for s in self.record()["sessions"]], ["by the program"])


class DesktopKeysDuringModalLoops(ModalLoopPressScenarios, PortalShortcutCase):
    """An activation inside the overlay, the chooser or a box does nothing, then or
    later."""

    def press_shortcut(self):
        self.assertEqual(self.activate(), 1)

    def setUp(self):
        super().setUp()
        self.wait_hint("Raccourci : Ctrl+Alt+Shift+C")


class RefusedByTheDesktop(PortalShortcutCase):
    answer = "refuse"

    def test_the_command_stays_and_the_tooltip_says_so(self):
        self.wait_hint("Raccourci Ctrl+Alt+Maj+C refusé par le bureau : " + BIND_THE_COMMAND)
        [session] = self.record()["sessions"]
        self.assertEqual(session["asked"], [ASKED])
        self.assertEqual(self.activate(), 0)  # nothing is bound
        # The command reaches the program, which refuses as its button does without a zone.
        self.snapshot_command()
        self.assertEqual(self.dismiss_box(REFUSAL), ("Orbalise", REFUSAL))


class TakenWithoutKeys(PortalShortcutCase):
    answer = "no-keys"

    def test_the_tooltip_asks_for_keys_then_names_those_the_user_gave(self):
        self.wait_hint("Raccourci \u00AB Prendre un cliché \u00BB sans touches : choisissez-les dans la "
                       "configuration du bureau")
        self.control("DescribeTrigger", "(ss)", "shortcut", "Super+F9")
        self.wait_hint("Raccourci : Super+F9")
        self.assertEqual(self.activate(), 1)
        self.assertEqual(self.dismiss_box(REFUSAL), ("Orbalise", REFUSAL))


class RegisteredUnderItsId(PortalShortcutCase):
    """xdg-desktop-portal 1.21 and later: no session without an application id, which
    the host registry gives; the desktop remembers the keys under it."""

    portal_rules = ("--registry", "--require-app-id")

    def test_the_id_comes_first_and_the_next_run_keeps_the_users_keys_without_a_dialog(self):
        self.wait_hint("Raccourci : Ctrl+Alt+Shift+C")
        self.assertEqual(self.record()["calls"], [["Register", APP_ID, None], ["CreateSession", APP_ID, None],
                                                  ["ListShortcuts", APP_ID, None], ["BindShortcuts", APP_ID, None]])
        self.assertEqual(self.activate(), 1)
        self.assertEqual(self.dismiss_box(REFUSAL), ("Orbalise", REFUSAL))
        # The user gives other keys in the desktop's settings; then the program ends.
        self.control("DescribeTrigger", "(ss)", "shortcut", "Super+F9")
        self.wait_hint("Raccourci : Super+F9")
        self.close_program()

        # Its next run: the desktop lists the shortcut with the user's keys; the
        # session binds it again, which makes it the session's (a press reaches it),
        # and the desktop asks nothing.
        self.start_program()
        self.wait_hint("Raccourci : Super+F9")
        record = self.record()
        self.assertEqual(record["calls"][4:], [["Register", APP_ID, None], ["CreateSession", APP_ID, None],
                                               ["ListShortcuts", APP_ID, None], ["BindShortcuts", APP_ID, None]])
        first, second = record["sessions"]
        self.assertEqual((first["closed"], first["dialog"]), ("by the program", True))
        self.assertEqual((second["closed"], second["dialog"], second["app_id"]), (None, False, APP_ID))
        self.assertEqual(self.activate(), 1)
        self.assertEqual(self.dismiss_box(REFUSAL), ("Orbalise", REFUSAL))


if __name__ == "__main__":
    unittest.main()
