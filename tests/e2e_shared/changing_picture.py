"""A zone of the X screen whose picture changes every 100 ms, as under a video, painted
by a thread of the test over its own connection; when each picture was put on the
screen is kept, so that a snapshot can be matched with the moment it was taken. The
pictures are noise, which compresses slowly, each one every byte of the first plus a
step, so that a file tells which picture it holds."""
import ctypes
import os
import threading
import time

import xlib
from picture import bgrx

STEP = 17  # odd: a byte's difference from the first picture gives the picture's number
INVERSE_STEP = pow(STEP, -1, 256)


class ChangingPicture:
    def __init__(self, display, zone, interval=0.1, pictures=256):
        """`pictures` at most; more than 256 repeat, and no longer tell which they are."""
        self.zone = zone
        self.interval = interval
        self.pictures = pictures
        left, top, right, bottom = zone
        self.width, self.height = right - left, bottom - top
        self.first = os.urandom(self.width * self.height * 3)  # RGB, row after row
        self._first_bgrx = bgrx([self.first[y * self.width * 3:(y + 1) * self.width * 3]
                                 for y in range(self.height)])
        self.shown = []  # (put on the screen from, to) of each picture, by number
        self._stop = threading.Event()
        self._x, self._dpy, screen, self._root = xlib.open_display(display)
        # Xlib cuts a large image into several requests, between which a screen copy
        # could come: each picture goes to a pixmap first, then to the screen in one
        # request.
        self._pixmap = self._x.XCreatePixmap(self._dpy, self._root, self.width, self.height,
                                             self._x.XDefaultDepth(self._dpy, screen))
        self._gc = self._x.XCreateGC(self._dpy, self._root, 0, None)
        self._pixels = ctypes.create_string_buffer(len(self._first_bgrx))
        self._image = self._x.XCreateImage(self._dpy, self._x.XDefaultVisual(self._dpy, screen), 24, xlib.ZPIXMAP, 0,
                                           ctypes.addressof(self._pixels), self.width, self.height, 32, 0)
        self._thread = threading.Thread(target=self._run, daemon=True)

    @staticmethod
    def _table(number):
        return bytes((b + STEP * number) & 255 for b in range(256))

    def rgb(self, number):
        """The RGB bytes of picture `number`."""
        return self.first.translate(self._table(number))

    def number_of(self, rgb):
        """Which picture these RGB bytes are, if they are one of them exactly."""
        number = ((rgb[0] - self.first[0]) * INVERSE_STEP) % 256 if rgb else 0
        return number if number < len(self.shown) and rgb == self.rgb(number) else None

    def __enter__(self):
        self._thread.start()
        while not self.shown:
            time.sleep(0.01)
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()
        self._x.XFreeGC(self._dpy, self._gc)
        self._x.XFreePixmap(self._dpy, self._pixmap)
        self._x.XCloseDisplay(self._dpy)  # the image's struct goes with the process; its pixels are Python's

    def _run(self):
        left, top = self.zone[:2]
        number = 0
        start = time.monotonic()
        while not self._stop.is_set() and number < self.pictures:
            ctypes.memmove(self._pixels, self._first_bgrx.translate(self._table(number)), len(self._first_bgrx))
            self._x.XPutImage(self._dpy, self._pixmap, self._gc, self._image, 0, 0, 0, 0, self.width, self.height)
            self._x.XSync(self._dpy, 0)
            begun = time.monotonic()
            self._x.XCopyArea(self._dpy, self._pixmap, self._root, self._gc, 0, 0, self.width, self.height, left, top)
            self._x.XSync(self._dpy, 0)
            self.shown.append((begun, time.monotonic()))
            number += 1
            self._stop.wait(max(0.0, start + number * self.interval - time.monotonic()))
