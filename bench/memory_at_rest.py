"""What the program holds in memory at rest: resident memory (VmRSS) and its anonymous
part (RssAnon; the rest is files mapped and shared segments, RssFile and RssShmem), read
from /proc/PID/status at start, once a zone is chosen, after one snapshot, and after a
second one, each time a few seconds after the program has gone quiet. The program runs on
a private Xvfb of WIDTH × HEIGHT at depth 24 (3840 × 2160 for a 4K screen), natively or
under Wine, and its zone is the whole screen less one pixel on the right and at the
bottom (the pointer's last pixel): a copy of it is what the next snapshot needs. A
figure to report, not a test. Needs the end-to-end suites' packages
(scripts/install-deps.sh) and, for Wine, the run's Wine prefix (the ctest e2e_prefix).

    ORBALISE_NATIVE_PROGRAM=build/orbalise python3 bench/memory_at_rest.py native [WIDTH HEIGHT]
    ORBALISE_E2E_BUILD=build python3 bench/memory_at_rest.py wine [WIDTH HEIGHT]
"""
import contextlib
import os
import shutil
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
QUIET = 3.0  # after a step, for the program's threads and the allocator to settle
MIB = 1 << 20


class Program:
    """What the measurement needs of a running program: its process, the folder it saves
    into, and the steps."""

    def __init__(self, pid, folder, select_zone, snapshot):
        self.pid, self.folder, self.select_zone, self.snapshot = pid, folder, select_zone, snapshot


@contextlib.contextmanager
def native_program(width, height):
    sys.path.insert(0, str(ROOT / "tests" / "e2e_native"))
    from desktop import Desktop

    desktop = Desktop(width=width, height=height)
    try:
        desktop.start()
        desktop.paint_root_picture()
        folder = desktop.choose_new_folder()
        zone = (0, 0, width - 1, height - 1)

        def select_zone():
            desktop.select_zone(zone[:2], zone[2:])
            desktop.wait_label("Zone : ({},{})-({},{})".format(*zone))

        yield Program(desktop.program.pid, folder, select_zone, lambda: desktop.press_button("Prendre un cliché"))
    finally:
        desktop.close()


@contextlib.contextmanager
def wine_program(width, height):
    sys.path.insert(0, str(ROOT / "tests" / "e2e"))
    import root_picture
    import shared_path  # noqa: F401
    import wine
    from folder_browser import FolderBrowser
    from harness import Desktop
    from mouse import drag
    from picture import picture
    from waiting import wait_for

    desktop = Desktop(size=(width, height))
    folder = wine.c_drive(desktop.prefix) / "orbalise-memory-bench"
    try:
        main = desktop.start()
        root_picture.paint_root(desktop.display, picture(width, height))
        folder.mkdir()
        browser = FolderBrowser.open(desktop, main)
        browser.go_to(folder.name)
        browser.ok()
        zone = (0, 0, width - 1, height - 1)

        def current_main():
            return desktop.find_window("Orbalise", "OrbaliseForm")

        def select_zone():
            desktop.click(desktop.child(current_main(), "Sélectionner la zone"))
            wait_for(lambda: any(w["class"] == "OrbaliseForm" and w["text"] == "" and w["visible"]
                                 for w in desktop.windows()), 20, 0.3, "the overlay")
            drag(desktop, zone[:2], zone[2:])
            label = "Zone : ({},{})-({},{})".format(*zone)
            wait_for(lambda: any(c["text"] == label for c in current_main()["children"]), 20, 0.3, "the zone")

        yield Program(desktop.program.pid, folder, select_zone,
                      lambda: desktop.click(desktop.child(current_main(), "Prendre un cliché")))
    finally:
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)


def memory(pid):
    """(resident, anonymous, shared memory) of the process, in MiB, and its System V
    shared memory segments as (size, resident) in MiB."""
    fields = {}
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        name, _, value = line.partition(":")
        if value.strip().endswith("kB"):
            fields[name] = int(value.split()[0]) * 1024
    segments = []
    in_segment = False
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        if "-" in line.split(" ")[0] and len(line.split()) >= 5:
            in_segment = "/SYSV" in line
        elif in_segment and line.startswith("Size:"):
            segments.append([int(line.split()[1]) / 1024])
        elif in_segment and line.startswith("Rss:"):
            segments[-1].append(int(line.split()[1]) / 1024)
    return fields["VmRSS"] / MIB, fields["RssAnon"] / MIB, fields["RssShmem"] / MIB, segments


def wait_file(path):
    deadline = time.monotonic() + 120
    while not path.exists():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {path.name}")
        time.sleep(0.1)


def main():
    which = sys.argv[1] if len(sys.argv) > 1 else "native"
    width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (1920, 1080)
    programs = {"wine": wine_program, "native": native_program}
    rows = []
    with programs[which](width, height) as program:
        def settle(step):
            time.sleep(QUIET)
            rows.append((step, *memory(program.pid)))

        settle("start")
        program.select_zone()
        settle("after the zone")
        for number in (1, 2):
            program.snapshot()
            wait_file(program.folder / f"Capture{number}.png")
            settle(f"after snapshot {number}")
    zone_copy = (width - 1) * (height - 1) * 4 / MIB
    print(f"{which}, screen {width} × {height}, zone {width - 1} × {height - 1} "
          f"(one copy {zone_copy:.1f} MiB); MiB resident, anonymous, shared memory, and the "
          f"shared segments held (size/resident):")
    for step, resident, anonymous, shared, segments in rows:
        held = " ".join(f"{size:.1f}/{rss:.1f}" for size, rss in segments)
        print(f"  {step:18} {resident:7.1f} {anonymous:7.1f} {shared:7.1f}   {held}")
    print(f"  at rest after a snapshot, resident less the start's: {rows[-1][1] - rows[0][1]:.1f} MiB "
          f"({(rows[-1][1] - rows[0][1]) / zone_copy:.2f} copies of the zone)")


if __name__ == "__main__":
    main()
