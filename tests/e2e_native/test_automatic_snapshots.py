"""Automatic snapshots ("Cliché automatique"): the scenarios that the Windows program
passes too (e2e_shared/scenarios.py), and a slide video played by mpv."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from desktop import DesktopTestCase  # first: it puts the shared modules on the path

import slide_video  # noqa: I100
from picture import decode_png
from scenarios import AutomaticSnapshotScenarios
from servers import stop
from waiting import wait_for

VIDEO_ZONE = (20, 30, 500, 300)  # 480 × 270, clear of the main window
VIDEO_SIZE = (VIDEO_ZONE[2] - VIDEO_ZONE[0], VIDEO_ZONE[3] - VIDEO_ZONE[1])
LECTURE = [("A", 4), ("B", 4), ("A", 4), ("C", 4)]


def mean_difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


class AutomaticSnapshots(AutomaticSnapshotScenarios, DesktopTestCase):
    paint_picture = True

    def test_a_slide_video_played_by_mpv_from_a_pause_saves_each_slide_once(self):
        """Slides A, B, A again and C, 4 s each, encoded by libx264 at CRF 35 with a
        keyframe every 2 s, played by mpv started paused on its first frame: the paused
        frame and the frames played after it are A encoded twice, one file; each new
        slide once."""
        scratch = Path(tempfile.mkdtemp(prefix="orbalise-video-"))
        self.addCleanup(shutil.rmtree, scratch, True)
        video = scratch / "cours.mp4"
        slide_video.encode(video, LECTURE, *VIDEO_SIZE, crf=35)
        frame = VIDEO_SIZE[0] * VIDEO_SIZE[1] * 3
        decoded = subprocess.run(
            ["ffmpeg", "-v", "error", "-i", str(video), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
            capture_output=True, check=True, timeout=120).stdout
        # Each slide as ffmpeg decodes it, 10 frames into its showing.
        shown = {name: decoded[(100 * index + 10) * frame:(100 * index + 11) * frame]
                 for index, (name, _) in enumerate(LECTURE)}

        folder = self.new_folder("video")
        self.choose_folder(folder)
        self.select_zone(*VIDEO_ZONE)
        ipc = scratch / "mpv.socket"
        player = subprocess.Popen(
            ["mpv", "--no-config", "--really-quiet", "--pause", "--keep-open=yes", "--vo=x11", "--no-border",
             "--geometry={}x{}+{}+{}".format(*VIDEO_SIZE, *VIDEO_ZONE[:2]), "--osd-level=0", "--no-osc", "--audio=no",
             "--no-input-default-bindings", "--cursor-autohide=always", f"--input-ipc-server={ipc}", str(video)],
            env={**os.environ, "DISPLAY": self.desktop.display}, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(stop, player)

        def zone_shows_a():
            rows = self.desktop.screen_pixels(*VIDEO_ZONE[:2], *VIDEO_SIZE)
            rgb = bytes(c for row in rows for pixel in row for c in pixel[:3])
            return mean_difference(rgb, shown["A"]) < 8

        wait_for(zone_shows_a, 30, 0.5, "mpv to show its first frame over the zone")
        self.click_automatic()
        self.wait_for(self.automatic_ticked, 10, 0.1, "the box to be ticked")
        self.wait_file(folder / "Capture1.png")  # A, paused, has settled
        time.sleep(1.0)
        with socket.socket(socket.AF_UNIX) as connection:
            connection.connect(str(ipc))
            connection.sendall(json.dumps({"command": ["set_property", "pause", False]}).encode() + b"\n")
        time.sleep(sum(seconds for _, seconds in LECTURE) + 3.0)  # played to its end, C still long enough

        saved = []
        for name in self.files_in(folder):
            width, height, rgb = decode_png(folder / name)
            self.assertEqual((width, height), VIDEO_SIZE)
            differences = {slide: mean_difference(rgb, pixels) for slide, pixels in shown.items()}
            nearest = min(differences, key=differences.get)
            saved.append(nearest if differences[nearest] < 8 else None)
        self.assertEqual(saved, ["A", "B", "C"])


if __name__ == "__main__":
    unittest.main()
