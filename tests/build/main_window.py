"""Starts an installed native Orbalise on a private Xvfb, as a person starts it from
the desktop, and waits for its main window."""
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))
from servers import start_xvfb, stop  # noqa: E402


def shows_main_window(program, scratch):
    """Whether the program shows its main window within 30 seconds; its home and
    runtime folder are in `scratch`. Stops the program and the server again."""
    xvfb, number = start_xvfb("1024x768x24", ["-nolisten", "tcp"])
    home = Path(scratch) / "home"
    home.mkdir()
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(DISPLAY=":" + number, HOME=str(home), NO_AT_BRIDGE="1", XDG_RUNTIME_DIR=str(scratch))
    orbalise = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Orbalise$"],
                               env=env, capture_output=True, text=True, timeout=30)
        return bool(found.stdout.split())
    finally:
        stop(orbalise)
        stop(xvfb)
