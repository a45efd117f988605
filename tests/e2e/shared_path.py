"""Puts the scenarios and the test picture that this suite shares with the native
program's suite (tests/e2e_shared) on the module path; imported for that alone."""
import sys
from pathlib import Path

SHARED = str(Path(__file__).resolve().parent.parent / "e2e_shared")
if SHARED not in sys.path:
    sys.path.insert(0, SHARED)
