"""The shutter sound on the real program under Wine: the temporary files it makes in
the user's temporary folder, and that a sound never costs a snapshot. The scenarios
are shared with the native program (e2e_shared/scenarios.py)."""
import unittest

import shared_path  # noqa: F401  (before the shared modules)
from scenarios import ShutterSoundScenarios
from test_snapshot import SnapshotTestCase


class ShutterSoundTest(ShutterSoundScenarios, SnapshotTestCase):
    pass


if __name__ == "__main__":
    unittest.main()
