"""Puts a known picture on the X screen, as the root window's background, where the
program's screen copy reads it wherever no window covers it."""
import ctypes

import shared_path  # noqa: F401
from picture import bgrx

ZPIXMAP = 2
RETAIN_PERMANENT = 1


def paint_root(display, rows):
    """Sets `rows` of RGB bytes (as e2e_shared/picture.py makes them) as the root
    window's background on a 24-bit TrueColor display, and keeps it after this process
    disconnects."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x.XRootWindow.restype = ctypes.c_ulong
    x.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDefaultVisual.restype = ctypes.c_void_p
    x.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCreateImage.restype = ctypes.c_void_p
    x.XCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                               ctypes.c_char_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
    x.XCreatePixmap.restype = ctypes.c_ulong
    x.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    x.XCreateGC.restype = ctypes.c_void_p
    x.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
    x.XPutImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                            ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
    x.XSetWindowBackgroundPixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    x.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSetCloseDownMode.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display}")
    screen = x.XDefaultScreen(dpy)
    root = x.XRootWindow(dpy, screen)
    depth = x.XDefaultDepth(dpy, screen)
    if depth != 24:
        raise RuntimeError(f"the picture needs a 24-bit display, not {depth}")
    height, width = len(rows), len(rows[0]) // 3
    pixels = bgrx(rows)
    data = ctypes.create_string_buffer(pixels, len(pixels))
    image = x.XCreateImage(dpy, x.XDefaultVisual(dpy, screen), depth, ZPIXMAP, 0, data, width, height, 32, 0)
    pixmap = x.XCreatePixmap(dpy, root, width, height, depth)
    gc = x.XCreateGC(dpy, pixmap, 0, None)
    x.XPutImage(dpy, pixmap, gc, image, 0, 0, 0, 0, width, height)
    x.XSetWindowBackgroundPixmap(dpy, root, pixmap)
    x.XClearWindow(dpy, root)
    x.XSetCloseDownMode(dpy, RETAIN_PERMANENT)
    x.XSync(dpy, 0)
    x.XCloseDisplay(dpy)  # the image's memory belongs to Python: it is not destroyed here
