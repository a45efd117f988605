"""A window of slides for the automatic snapshots' scenarios on Wayland: a GTK window
of its own, a Wayland client of the tests' desktop, that shows the noise picture of
`noise` (RGB, row after row) through the byte table it is sent, with the text caret on
or off, and a lecture's live parts over it (e2e_shared/slide_show.py) while they play.
Reads commands from its standard input, one a line: "put" and 512 hex digits (the
table), "caret 1" or "caret 0", "live 1" or "live 0"; says "mapped" once first shown,
then "shown" once each command's picture has been drawn."""
import sys
from pathlib import Path

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GLib, GdkPixbuf, Gtk  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))
from slide_show import live_pictures  # noqa: E402

TITLE = "orbalise-slides"


def main(noise_path, width, height, caret):
    with open(noise_path, "rb") as noise_file:
        noise = noise_file.read()
    state = {"table": bytes(range(256)), "caret": False, "drawing": False, "mapped": False, "live": {},
             "playing": None}
    image = Gtk.Image()

    def show():
        rgb = bytearray(noise.translate(state["table"]))
        if state["caret"]:
            left, top, right, bottom = caret
            for y in range(top, bottom):
                start = (y * width + left) * 3
                rgb[start:start + (right - left) * 3] = bytes((right - left) * 3)
        for (left, top, right, bottom), pixels in state["live"].items():
            for y in range(top, bottom):
                start = (y * width + left) * 3
                rgb[start:start + (right - left) * 3] = pixels[(y - top) * (right - left) * 3:
                                                               (y - top + 1) * (right - left) * 3]
        image.set_from_pixbuf(GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(rgb)), GdkPixbuf.Colorspace.RGB,
                                                              False, 8, width, height, width * 3))

    def next_live(pictures):
        """Shows the live parts' next picture, then waits for the one after it."""
        if state["playing"] is not pictures:
            return False
        wait, rect, pixels = next(pictures)
        while wait == 0.0:
            state["live"][rect] = pixels
            wait, rect, pixels = next(pictures)
        show()
        state["pending"] = rect, pixels
        GLib.timeout_add(max(1, round(wait * 1000)), lambda: take_pending(pictures))
        return False

    def take_pending(pictures):
        if state["playing"] is pictures:
            rect, pixels = state["pending"]
            state["live"][rect] = pixels
            next_live(pictures)
        return False

    def command(channel, _condition):
        line = sys.stdin.buffer.readline().decode().split()
        if not line:
            Gtk.main_quit()
            return False
        if line[0] == "put":
            state["table"] = bytes.fromhex(line[1])
            state["live"] = {}  # a new slide covers them until their next pictures
        elif line[0] == "caret":
            state["caret"] = line[1] == "1"
        elif line[1] == "1":
            state["playing"] = live_pictures(width, height)
            next_live(state["playing"])
        else:
            state["playing"] = None
            state["live"] = {}
        show()
        state["drawing"] = True
        return True

    def after_paint(_clock):
        if not state["mapped"]:
            state["mapped"] = True
            print("mapped", flush=True)
        elif state["drawing"]:
            state["drawing"] = False
            print("shown", flush=True)

    window = Gtk.Window(title=TITLE)
    window.set_decorated(False)
    window.set_resizable(False)  # a fixed size: sway floats the window, to be put anywhere
    window.add(image)
    show()
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    window.get_frame_clock().connect("after-paint", after_paint)
    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.IO_IN | GLib.IO_HUP, command)
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), tuple(map(int, sys.argv[4].split(","))))
