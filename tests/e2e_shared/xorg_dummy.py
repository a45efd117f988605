"""An X server with several monitors, as a desktop with two screens has them, and the
monitor layouts that both end-to-end suites test.

GTK 3 builds its list of monitors from RandR outputs only, and Wine its Windows
monitors: Xvfb (even with Xinerama), Xephyr and Xvnc give them a single monitor.
Xorg's dummy video driver has sixteen RandR outputs, DUMMY0 to DUMMY15, each of which
the configuration places with Option "Position". X11 has no negative coordinates: a
monitor left of or above the primary one sits at 0 and moves the primary one instead
(where Windows, and Wine after it, keeps the primary one at 0,0).

As root, Xorg takes a virtual terminal; it runs here in a private mount namespace where
/dev/tty0 is /dev/null, so that it finds none and touches no console."""
import os

from servers import start_server

XORG = "/usr/lib/xorg/Xorg"

# Two monitors each, [(left, top, width, height)] in the root window's pixels, the
# primary one (DUMMY0) first, by where the second one lies.
LAYOUTS = {
    "right": [(0, 0, 1280, 1024), (1280, 0, 1024, 768)],
    "above": [(0, 768, 1280, 1024), (0, 0, 1024, 768)],
    "left": [(1024, 0, 1280, 1024), (0, 0, 1024, 768)],
    # Larger than the primary one, and reaching above and below it on its left: left
    # of and above the primary one's corner at once.
    "larger, left and above": [(1600, 200, 1024, 768), (0, 0, 1600, 1200)],
}


def root_size(monitors):
    """The root window's width and height: what holds every monitor."""
    return max(left + w for left, _, w, _ in monitors), max(top + h for _, top, _, h in monitors)


def config(monitors, depth=24):
    """xorg.conf for the dummy driver with one output per monitor."""
    width, height = root_size(monitors)
    lines = ['Section "ServerFlags"',
             '  Option "AutoAddDevices" "false"',  # no input devices: XTest's are enough
             '  Option "AutoEnableDevices" "false"',
             '  Option "DontVTSwitch" "true"',
             '  Option "AIGLX" "false"',
             'EndSection',
             'Section "Device"',
             '  Identifier "dummy"',
             '  Driver "dummy"',
             f'  VideoRam {(width * height * 4 + 1023) // 1024 + 1024}']
    lines += [f'  Option "Monitor-DUMMY{i}" "monitor{i}"' for i in range(len(monitors))]
    lines.append('EndSection')
    for i, (left, top, w, h) in enumerate(monitors):
        # Low refresh timings, within the dummy driver's clock for any size.
        clock = (w + 160) * (h + 30) * 30 / 1e6
        lines += ['Section "Monitor"',
                  f'  Identifier "monitor{i}"',
                  '  HorizSync 1.0-1000.0',
                  '  VertRefresh 1.0-200.0',
                  f'  DisplaySize {round(w * 25.4 / 96)} {round(h * 25.4 / 96)}',  # 96 DPI
                  f'  Modeline "{w}x{h}" {clock:.2f} {w} {w + 48} {w + 80} {w + 160} {h} {h + 3} {h + 9} {h + 30}'
                  ' +HSync -VSync',
                  f'  Option "PreferredMode" "{w}x{h}"',
                  f'  Option "Position" "{left} {top}"',
                  '  Option "Enable" "true"',
                  f'  Option "Primary" "{"true" if i == 0 else "false"}"',
                  'EndSection']
    lines += ['Section "Screen"',
              '  Identifier "screen"',
              '  Device "dummy"',
              '  Monitor "monitor0"',
              f'  DefaultDepth {depth}',
              '  SubSection "Display"',
              f'    Depth {depth}',
              f'    Virtual {width} {height}',
              '  EndSubSection',
              'EndSection',
              'Section "ServerLayout"',
              '  Identifier "layout"',
              '  Screen "screen"',
              'EndSection', '']
    return "\n".join(lines)


def command(workdir, monitors, displayfd):
    """The command that starts the server; its process is Xorg's own (unshare and sh
    exec it), so that stopping that process stops the server."""
    conf = os.path.join(workdir, "xorg.conf")
    empty = os.path.join(workdir, "xorg.conf.d")  # the system's snippets are not ours
    os.makedirs(empty, exist_ok=True)
    with open(conf, "w") as f:
        f.write(config(monitors))
    mask_console = 'if [ -e /dev/tty0 ]; then mount --bind /dev/null /dev/tty0 || exit 97; fi; exec "$@"'
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", mask_console, "sh",
            XORG, "-displayfd", str(displayfd), "-config", conf, "-configdir", empty,
            "-logfile", os.path.join(workdir, "Xorg.log"), "-noreset", "-nolisten", "tcp", "-novtswitch",
            "-sharevts"]


def start(workdir, monitors, timeout=30):
    """Starts Xorg with those monitors on a display of its choosing; returns the process
    and the display's number."""
    return start_server(lambda fd: command(workdir, monitors, fd), "Xorg", timeout)
