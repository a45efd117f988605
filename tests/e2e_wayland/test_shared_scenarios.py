"""The scenarios that the Windows program and the native program on X11 pass
(e2e_shared/scenarios.py), on a wlroots compositor: numbered exact snapshots, nothing
replaced, refusals, a removed folder, file systems that refuse the file, the folder's
snapshots as one PDF."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))

from scenarios import FileSystemScenarios, PdfScenarios, SnapshotScenarios  # noqa: E402
from sway import SwayTestCase  # noqa: E402


class Snapshots(SnapshotScenarios, SwayTestCase):
    pass


class FileSystems(FileSystemScenarios, SwayTestCase):
    pass


class Pdf(PdfScenarios, SwayTestCase):
    pass


if __name__ == "__main__":
    unittest.main()
