"""An X server with several monitors, as a desktop with two screens has them.

GTK 3 builds its list of monitors from RandR outputs only: Xvfb (even with Xinerama),
Xephyr and Xvnc give it a single monitor. Xorg's dummy video driver has sixteen RandR
outputs, DUMMY0 to DUMMY15, each of which the configuration places with
Option "Position". X11 has no negative coordinates: a monitor left of or above the
primary one sits at 0 and moves the primary one instead.

As root, Xorg takes a virtual terminal; it runs here in a private mount namespace where
/dev/tty0 is /dev/null, so that it finds none and touches no console."""
import os

XORG = "/usr/lib/xorg/Xorg"


def layout(second_side, primary=(1280, 1024), second=(1024, 768)):
    """Two monitors, the primary one (DUMMY0) and another on `second_side` of it, as
    [(left, top, width, height)], the primary one first."""
    pw, ph = primary
    sw, sh = second
    if second_side == "right":
        return [(0, 0, pw, ph), (pw, 0, sw, sh)]
    if second_side == "left":
        return [(sw, 0, pw, ph), (0, 0, sw, sh)]
    if second_side == "above":
        return [(0, sh, pw, ph), (0, 0, sw, sh)]
    if second_side == "below":
        return [(0, 0, pw, ph), (0, ph, sw, sh)]
    raise ValueError(second_side)


def config(monitors, depth=24):
    """xorg.conf for the dummy driver with one output per monitor."""
    width = max(left + w for left, _, w, _ in monitors)
    height = max(top + h for _, top, _, h in monitors)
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
