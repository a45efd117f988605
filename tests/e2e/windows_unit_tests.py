"""Runs the Windows build's unit tests (windows_unit_tests.exe) under Wine, in the run's
prefix: the 32-bit build where this machine runs 32-bit code, else the 64-bit one.
Arguments after the build folder go to the test program (--gtest_filter=…)."""
import os
import subprocess
import sys
from pathlib import Path

import wine


def main(build, *arguments):
    chosen = wine.flavour()
    exe = Path(build) / chosen.build_dir / "tests" / "windows_unit_tests.exe"
    print(f"{exe} under {chosen.name} Wine", flush=True)
    env = dict(os.environ, **wine.environment(wine.prefix_dir(build, chosen), chosen))
    try:
        return subprocess.run([chosen.loader, str(exe), *arguments], env=env, stdin=subprocess.DEVNULL,
                              timeout=540).returncode
    finally:
        # Wine's server for the prefix, which the test program started.
        subprocess.run([chosen.server, "-k"], env=env, timeout=60)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
