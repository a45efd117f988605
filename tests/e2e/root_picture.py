"""Puts a known picture on the X screen, as the root window's background, where the
program's screen copy reads it wherever no window covers it."""
import ctypes

import shared_path  # noqa: F401
import xlib
from picture import bgrx

RETAIN_PERMANENT = 1


def paint_root(display, rows):
    """Sets `rows` of RGB bytes (as e2e_shared/picture.py makes them) as the root
    window's background on a 24-bit TrueColor display, and keeps it after this process
    disconnects."""
    x, dpy, screen, root = xlib.open_display(display)
    depth = x.XDefaultDepth(dpy, screen)
    if depth != 24:
        raise RuntimeError(f"the picture needs a 24-bit display, not {depth}")
    height, width = len(rows), len(rows[0]) // 3
    pixels = bgrx(rows)
    data = ctypes.create_string_buffer(pixels, len(pixels))
    image = x.XCreateImage(dpy, x.XDefaultVisual(dpy, screen), depth, xlib.ZPIXMAP, 0, data, width, height, 32, 0)
    pixmap = x.XCreatePixmap(dpy, root, width, height, depth)
    gc = x.XCreateGC(dpy, pixmap, 0, None)
    x.XPutImage(dpy, pixmap, gc, image, 0, 0, 0, 0, width, height)
    x.XSetWindowBackgroundPixmap(dpy, root, pixmap)
    x.XClearWindow(dpy, root)
    x.XSetCloseDownMode(dpy, RETAIN_PERMANENT)
    x.XSync(dpy, 0)
    x.XCloseDisplay(dpy)  # the image's memory belongs to Python: it is not destroyed here
