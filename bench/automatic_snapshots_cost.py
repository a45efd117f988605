"""What automatic snapshots cost while nothing changes in the zone (idle), while a
video plays there and never settles (video: a new picture of noise every 100 ms over
the whole zone, painted by this script), or while a still slide has a speaker's video
playing in its corner (inset: a new picture of noise every 60 ms over 320 × 180 pixels
near the bottom right corner, which the program learns as a live area): the program on a private Xvfb, its zone
1920 × 1080, "Cliché automatique" ticked and unticked in turns
(ticked, unticked, ticked, …) of the same length; the CPU time that the program's
threads and the processes that serve it (the X server, which gathers what is drawn and
answers each look; Wine's server and its other processes under Wine; sway, which copies
the monitor for the program, on Wayland) spend in each turn, as a share of one core, and
the medians of each. A figure to report, not a test. Needs the end-to-end suites'
packages (scripts/install-deps.sh) and, for Wine, the run's Wine prefix (the ctest
e2e_prefix); on sway (idle or inset), a headless sway as the Wayland suites start it,
with one output of the X screen's size, and the Wayland suites' probes; there the
speaker's video is a window of another client (the Wayland suites' slides' window, 320
× 180 over the inset's place), shown a new picture of noise every 60 ms.

    ORBALISE_NATIVE_PROGRAM=build/orbalise python3 bench/automatic_snapshots_cost.py native idle|video|inset \
        [rounds] [seconds]
    ORBALISE_E2E_BUILD=build python3 bench/automatic_snapshots_cost.py wine idle|video|inset [rounds] [seconds]
    ORBALISE_NATIVE_PROGRAM=build/orbalise ORBALISE_WAYLAND_POINTER=build/tests/wayland_pointer \
        ORBALISE_WAYLAND_SCREEN=build/tests/wayland_screen python3 bench/automatic_snapshots_cost.py sway idle|inset \
        [rounds] [seconds]
"""
import contextlib
import os
import shutil
import statistics
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ZONE = (0, 0, 1920, 1080)
SCREEN = (ZONE[2] + 20, ZONE[3] + 20)  # room around the zone for the pointer to drag it whole
AWAY = (SCREEN[0] - 5, SCREEN[1] - 5)  # where the pointer rests: outside the zone, off the box's tooltip
SETTLED = 3.0  # after a tick or an untick, before a turn is measured: the first looks copy
INSET = (ZONE[2] - 360, ZONE[3] - 220, ZONE[2] - 40, ZONE[3] - 40)  # 320 × 180
AUTOMATIC = "Cliché automatique"


class Program:
    """What the measurement needs of a running program: its process, the processes that
    serve it, its box, the folder it saves into, and where the screen is not an X screen,
    the speaker's video in its corner (a context in which it plays)."""

    def __init__(self, display, pid, servers, click_box, ticked, folder, inset=None):
        self.display, self.pid, self.servers = display, pid, servers
        self.click_box, self.ticked, self.folder = click_box, ticked, folder
        self.inset = inset


@contextlib.contextmanager
def wayland_inset(desktop):
    """The speaker's video on sway: the Wayland suites' slides' window over the inset's
    place, shown a new picture of noise every 60 ms (its noise through a table of random
    bytes) by a thread of the benchmark."""
    from wayland_slides import WaylandSlideShow
    stop, failed = threading.Event(), []

    def play(slides):
        start = time.monotonic()
        frame = 0
        try:
            while not stop.wait(max(0.0, start + frame * 0.06 - time.monotonic())):
                slides._put(os.urandom(256))
                frame += 1
        except Exception as error:  # raised once the video stops
            failed.append(error)

    with WaylandSlideShow(desktop, INSET) as slides:
        player = threading.Thread(target=play, args=(slides,))
        player.start()
        try:
            yield
        finally:
            stop.set()
            player.join()
    if failed:
        raise failed[0]


@contextlib.contextmanager
def native_program():
    sys.path.insert(0, str(ROOT / "tests" / "e2e_native"))
    from desktop import Desktop

    desktop = Desktop(width=SCREEN[0], height=SCREEN[1])
    try:
        desktop.start()
        desktop.paint_root_picture()
        folder = desktop.choose_new_folder()
        desktop.select_zone(ZONE[:2], ZONE[2:])
        desktop.wait_label("Zone : ({},{})-({},{})".format(*ZONE))
        yield Program(desktop.display, desktop.program.pid, lambda: [desktop.processes[0].pid],
                      lambda: (desktop.click(desktop.accessible("check box", AUTOMATIC)), desktop.xdotool("mousemove", "--sync", *AWAY)),
                      lambda: "checked" in desktop.accessible("check box", AUTOMATIC)["states"], folder)
    finally:
        desktop.close()


@contextlib.contextmanager
def sway_program():
    sys.path.insert(0, str(ROOT / "tests" / "e2e_wayland"))
    import sway

    class Driver(sway.SwayTestCase):
        """The Wayland suites' driver, on an output of the X screen's size."""
        outputs = (sway.Output(*SCREEN),)

        def runTest(self):
            pass

    driver = Driver()
    try:
        driver.setUp()
        folder = driver.new_folder("bench")
        driver.choose_folder(folder)
        driver.select_zone(*ZONE)

        def box():
            return driver.accessible("check box", AUTOMATIC)

        def click_box():
            node = box()
            x, y = driver.surface_origin(node)
            left, top, width, height = node["extents"]
            driver.desktop.click_at(x + left + width // 2, y + top + height // 2)
            driver.desktop.pointer("move", *AWAY)

        # sway, which runs as the process it was started as (setpriv executes it).
        yield Program(None, driver.desktop.program.pid, lambda: [driver.desktop.processes[0].pid], click_box,
                      lambda: "checked" in box()["states"], folder, lambda: wayland_inset(driver.desktop))
    finally:
        driver.doCleanups()


def processes_with(variable):
    """The processes whose environment holds `variable` (NAME=value)."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            if variable in Path(f"/proc/{entry}/environ").read_bytes().split(b"\0"):
                found.append(int(entry))
        except OSError:
            pass
    return found


@contextlib.contextmanager
def wine_program():
    sys.path.insert(0, str(ROOT / "tests" / "e2e"))
    import root_picture
    import shared_path  # noqa: F401
    import wine
    from folder_browser import FolderBrowser
    from harness import Desktop
    from mouse import drag
    from picture import picture
    from waiting import wait_for

    desktop = Desktop(size=SCREEN)
    folder = wine.c_drive(desktop.prefix) / "orbalise-bench"
    try:
        main = desktop.start()
        root_picture.paint_root(desktop.display, picture(*SCREEN))
        folder.mkdir()
        browser = FolderBrowser.open(desktop, main)
        browser.go_to(folder.name)
        browser.ok()
        desktop.click(desktop.child(main, "Sélectionner la zone"))
        wait_for(lambda: any(w["class"] == "OrbaliseForm" and w["text"] == "" and w["visible"]
                             for w in desktop.windows()), 20, 0.3, "the overlay")
        drag(desktop, ZONE[:2], ZONE[2:])
        zone_label = "Zone : ({},{})-({},{})".format(*ZONE)
        wait_for(lambda: any(c["text"] == zone_label for c in desktop.find_window("Orbalise", "OrbaliseForm")["children"]),
                 20, 0.3, "the zone")
        prefix = f"WINEPREFIX={desktop.prefix}".encode()

        def box():
            return desktop.child(desktop.find_window("Orbalise", "OrbaliseForm"), AUTOMATIC)

        # Wine's server and its other processes for the prefix; winprobe's, which read the
        # box between turns, have ended by then.
        yield Program(desktop.display, desktop.program.pid,
                      lambda: [desktop.server.pid] + [p for p in processes_with(prefix) if p != desktop.program.pid],
                      lambda: (desktop.click(box()), desktop.move_to(*AWAY)), lambda: box()["checked"] == 1, folder)
    finally:
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)


def cpu_seconds(pid):
    """The time that every thread of process `pid` has run on a processor so far; 0 for
    a process that has ended."""
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return 0.0
    for task in tasks:
        try:
            total += int(Path(f"/proc/{pid}/task/{task}/schedstat").read_text().split()[0])
        except FileNotFoundError:  # a thread that ended meanwhile
            pass
    return total / 1e9


def turn(program, seconds):
    """The shares of one core that the program and its servers took over `seconds`."""
    servers = program.servers()
    before = cpu_seconds(program.pid), sum(map(cpu_seconds, servers))
    begun = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - begun
    return ((cpu_seconds(program.pid) - before[0]) / elapsed,
            (sum(map(cpu_seconds, servers)) - before[1]) / elapsed)


def wait(predicate, what):
    deadline = time.monotonic() + 60
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.2)


def main():
    which = sys.argv[1] if len(sys.argv) > 1 else "native"
    scene = sys.argv[2] if len(sys.argv) > 2 else "idle"
    video = scene == "video"
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
    sys.path.insert(0, str(ROOT / "tests" / "e2e_shared"))
    from changing_picture import ChangingPicture

    results = {True: [], False: []}
    if which == "sway" and scene == "video":
        raise SystemExit("the video over the whole zone is painted on an X screen: sway is measured idle or inset")
    programs = {"wine": wine_program, "native": native_program, "sway": sway_program}
    with programs[which]() as program:
        # The speaker's video plays the whole time, watched or not.
        inset = (program.inset() if program.inset else ChangingPicture(program.display, INSET, 0.06, 1 << 30)) \
            if scene == "inset" else contextlib.nullcontext()
        with inset:
            program.click_box()
            wait(lambda: (program.folder / "Capture1.png").exists(), "the first picture to be saved")
            for _ in range(rounds):
                for on in (True, False):
                    if program.ticked() != on:
                        program.click_box()
                        wait(lambda: program.ticked() == on, "the box")
                    with ChangingPicture(program.display, ZONE) if video else contextlib.nullcontext():
                        time.sleep(SETTLED)
                        results[on].append(turn(program, seconds))
        saved = sorted(os.listdir(program.folder))
        if saved != ["Capture1.png"]:
            raise AssertionError(f"no picture settled, yet the folder holds {saved}")
    print(f"{which}, {scene}: zone {ZONE[2] - ZONE[0]} × {ZONE[3] - ZONE[1]}, {rounds} rounds "
          f"of {seconds:g} s a turn; share of one core (program, its servers):")
    for on, name in ((True, "ticked"), (False, "unticked")):
        shares = results[on]
        print(f"  {name:9} " + "  ".join(f"{p:.3%} {s:.3%}" for p, s in shares)
              + f"   median {statistics.median(p for p, _ in shares):.3%} {statistics.median(s for _, s in shares):.3%}")
    extra = [(a[0] - b[0], a[1] - b[1]) for a, b in zip(results[True], results[False])]
    print(f"  watching adds, median of the rounds: program {statistics.median(p for p, _ in extra):.3%}, "
          f"its servers {statistics.median(s for _, s in extra):.3%}")


if __name__ == "__main__":
    main()
