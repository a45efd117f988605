"""Automatic snapshots ("Cliché automatique"): the scenarios that the Windows program
passes too (e2e_shared/scenarios.py)."""
import unittest

from desktop import DesktopTestCase
from scenarios import AutomaticSnapshotScenarios


class AutomaticSnapshots(AutomaticSnapshotScenarios, DesktopTestCase):
    paint_picture = True


if __name__ == "__main__":
    unittest.main()
