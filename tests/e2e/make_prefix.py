"""Makes the run's Wine prefix once, before the end-to-end tests: wineboot on a private
display, then settings that make windows look and behave as on Windows (Wine draws
the window frames itself, since there is no window manager, and crashes do not open
a debugger dialog)."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import wine


def main(build):
    chosen = wine.flavour()
    print(f"end-to-end tests run under {chosen.name} Wine with {chosen.build_dir}/Orbalise.exe")
    if chosen is wine.WIN64:
        print("note: this machine cannot run 32-bit code, so the 64-bit build of the same sources is tested")
    prefix = wine.prefix_dir(build, chosen)
    shutil.rmtree(prefix, ignore_errors=True)
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as chosen_display:
            display = ":" + chosen_display.readline().strip()
        env = dict(os.environ, DISPLAY=display, **wine.environment(prefix, chosen))
        with open(Path(build) / "wineboot.log", "wb") as log:
            subprocess.run([chosen.loader, "wineboot", "--init"], env=env, stdout=log, stderr=log,
                           stdin=subprocess.DEVNULL, check=True, timeout=600)
            subprocess.run([chosen.server, "-w"], env=env, stdout=log, stderr=log, timeout=600)
        wine.reg_add(env, chosen, r"HKCU\Software\Wine\X11 Driver", "Managed", "REG_SZ", "N")
        wine.reg_add(env, chosen, r"HKCU\Software\Wine\WineDbg", "ShowCrashDialog", "REG_DWORD", 0)
        subprocess.run([chosen.server, "-k"], env=env, timeout=60)
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=30)
    if not (prefix / "system.reg").exists():
        sys.exit("the Wine prefix was not made")


if __name__ == "__main__":
    main(sys.argv[1])
