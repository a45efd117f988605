"""A window of slides for the automatic snapshots' scenarios on Wayland: a GTK window
of its own, a Wayland client of the tests' desktop, that shows the noise picture of
`noise` (RGB, row after row) through the byte table it is sent, with the text caret on
or off. Reads commands from its standard input, one a line: "put" and 512 hex digits
(the table), "caret 1" or "caret 0"; says "mapped" once first shown, then "shown" once
each command's picture has been drawn."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GLib, GdkPixbuf, Gtk  # noqa: E402

TITLE = "orbalise-slides"


def main(noise_path, width, height, caret):
    with open(noise_path, "rb") as noise_file:
        noise = noise_file.read()
    state = {"table": bytes(range(256)), "caret": False, "drawing": False, "mapped": False}
    image = Gtk.Image()

    def show():
        rgb = bytearray(noise.translate(state["table"]))
        if state["caret"]:
            left, top, right, bottom = caret
            for y in range(top, bottom):
                start = (y * width + left) * 3
                rgb[start:start + (right - left) * 3] = bytes((right - left) * 3)
        image.set_from_pixbuf(GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(rgb)), GdkPixbuf.Colorspace.RGB,
                                                              False, 8, width, height, width * 3))
        state["drawing"] = True

    def command(channel, _condition):
        line = sys.stdin.buffer.readline().decode().split()
        if not line:
            Gtk.main_quit()
            return False
        if line[0] == "put":
            state["table"] = bytes.fromhex(line[1])
        else:
            state["caret"] = line[1] == "1"
        show()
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
    state["drawing"] = False
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    window.get_frame_clock().connect("after-paint", after_paint)
    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.IO_IN | GLib.IO_HUP, command)
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), tuple(map(int, sys.argv[4].split(","))))
