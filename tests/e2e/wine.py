"""Which Wine runs the program here, and the environment and prefix it uses.

The program is a 32-bit Windows executable. Where the machine cannot execute 32-bit
code (some virtual machines have no 32-bit compatibility mode), 32-bit Wine cannot
start at all; the tests then run the 64-bit build of the same sources under 64-bit
Wine, and say so."""
import functools
import subprocess
from dataclasses import dataclass
from pathlib import Path

LIB = Path("/usr/lib/wine")


@dataclass(frozen=True)
class Flavour:
    name: str  # the WINEARCH of the prefix
    loader: str
    server: str
    build_dir: str  # the Windows build whose Orbalise.exe and winprobe.exe are run


WIN32 = Flavour("win32", str(LIB / "wine"), str(LIB / "wineserver"), "windows-i686")
WIN64 = Flavour("win64", str(LIB / "wine64"), str(LIB / "wineserver"), "windows-x86_64")


@functools.cache
def flavour():
    try:
        result = subprocess.run([WIN32.loader, "--version"], capture_output=True, timeout=60,
                                stdin=subprocess.DEVNULL)
        if result.returncode == 0:
            return WIN32
    except OSError:
        pass  # typically "Exec format error": no 32-bit code on this machine
    return WIN64


def prefix_dir(build, chosen):
    return Path(build) / f"wineprefix-{chosen.name}"


def environment(prefix, chosen):
    return {
        "WINEPREFIX": str(prefix),
        "WINEARCH": chosen.name,
        "WINELOADER": chosen.loader,
        "WINEDEBUG": "-all",
        # No .NET or Gecko installer prompts in a fresh prefix.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        # The system's messages in English, whatever the machine's language: the tests
        # compare the reasons in the program's boxes whole.
        "LC_ALL": "C.UTF-8",
    }


def windows_path(path):
    """The path of a Linux file as Wine's programs see it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def c_drive(prefix):
    return Path(prefix) / "drive_c"


def reg_add(env, chosen, key, name, kind, value):
    subprocess.run([chosen.loader, "reg", "add", key, "/v", name, "/t", kind, "/d", str(value), "/f"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, check=True,
                   timeout=120)


def set_dpi(env, chosen, dpi):
    """Sets the DPI that Wine reports for the display, for programs started afterwards."""
    reg_add(env, chosen, r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", dpi)
    reg_add(env, chosen, r"HKCC\Software\Fonts", "LogPixels", "REG_DWORD", dpi)
