"""Automatic snapshots ("Cliché automatique") on the real program under Wine, with the
scenarios that the native program passes too (e2e_shared/scenarios.py)."""
import unittest

import shared_path  # noqa: F401  (before the shared modules)
from scenarios import AutomaticSnapshotScenarios
from test_shortcut import ShortcutTestCase

HINT = "Prend un cliché chaque fois que la zone change puis reste stable ; jamais deux fois la même image."


class AutomaticSnapshotsTest(AutomaticSnapshotScenarios, ShortcutTestCase):
    def test_hint_says_what_the_box_does(self):
        self.assertEqual(self.hint_of(self.desktop.child(self.current_main(), "Cliché automatique")), HINT)


if __name__ == "__main__":
    unittest.main()
