"""Paints the shared test picture over the whole of the first monitor, in a full-screen
GTK window of its own, as a Wayland client that the tests' desktop shows below the
program: what a snapshot must hold. Prints "painted" once it has been drawn."""
import sys
from pathlib import Path

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GLib, GdkPixbuf, Gtk  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))
from picture import picture  # noqa: E402


def main(width, height):
    rows = b"".join(picture(width, height))
    pixbuf = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(rows), GdkPixbuf.Colorspace.RGB, False, 8, width, height,
                                             width * 3)
    window = Gtk.Window(title="painter")
    window.set_decorated(False)
    window.add(Gtk.Image.new_from_pixbuf(pixbuf))
    window.connect("destroy", Gtk.main_quit)
    window.fullscreen()
    window.show_all()
    painted = []

    def after_paint(_):
        if not painted:
            painted.append(True)
            print("painted", flush=True)
    window.get_frame_clock().connect("after-paint", after_paint)
    Gtk.main()


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]))
