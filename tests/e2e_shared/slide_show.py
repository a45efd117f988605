"""Slides in a zone of the screen, as a lecture or a video call shows them: cuts, a
fade, a blinking text caret, painted with real timing by the test in a window of its
own that covers the zone, as another program's. Every slide is one noise picture
through a table of byte values, so that each step of a fade costs one table, and a
file's pixels tell exactly which slide it holds. `Slides` is what is shown and when;
`SlideShow` paints it on an X screen, over the test's own connection: each picture goes
to a pixmap first, then to the screen in one request, so that no screen copy ever sees
half of one."""
import ctypes
import os
import threading
import time

import xlib
from picture import bgrx

# Slides by name: the table that makes each from the noise (odd factors: permutations).
TABLES = {
    "A": bytes(range(256)),
    "B": bytes(255 - v for v in range(256)),
    "C": bytes((v * 37 + 101) & 255 for v in range(256)),
    "D": bytes((v * 73 + 29) & 255 for v in range(256)),
}
# A text caret in the slide: a black bar of 2 × 16 pixels, at this place in the zone.
CARET = (200, 140, 202, 156)
CARET_PERIOD = 0.53  # on, then off, for as long
# A lecture's live parts, in a zone of width × height: the speaker's video, 96 × 72 in
# the bottom right corner above the captions, a new frame of noise every 40 to 80 ms;
# the caption band, the full width and 48 pixels high at the bottom, black with white
# marks like words, a new caption every 1.6 to 2.9 s.
INSET_SIZE = (96, 72)
BAND_HEIGHT = 48
FRAME_LENGTHS = (0.04, 0.06, 0.08, 0.05, 0.07)
CAPTION_LENGTHS = (1.7, 2.2, 2.9, 1.6, 2.5)


def live_areas(width, height):
    """The inset's and the band's rectangles (left, top, right, bottom) in the zone."""
    inset = (width - INSET_SIZE[0], height - BAND_HEIGHT - INSET_SIZE[1], width, height - BAND_HEIGHT)
    return inset, (0, height - BAND_HEIGHT, width, height)


def caption(width, number):
    """The RGB bytes of caption `number`: white marks of 14 pixels, 4 to 12 pixels wide
    and 3 apart, like the letters of words, centred on black."""
    import random
    pick = random.Random(number)
    marks, x = [], 0
    for _ in range(pick.randrange(8, 30)):
        mark = pick.randrange(4, 13)
        marks.append((x, mark))
        x += mark + (9 if pick.random() < 0.2 else 3)
    left = max(0, (width - x) // 2)
    row = bytearray(width * 3)
    for start, mark in marks:
        end = min(width, left + start + mark)
        row[(left + start) * 3:end * 3] = b"\xff" * (end - left - start) * 3
    blank = bytes(width * 3)
    return b"".join(row if 17 <= y < 31 else blank for y in range(BAND_HEIGHT))


def live_pictures(width, height):
    """Forever: (seconds to wait before it, (left, top, right, bottom), RGB bytes) of each
    new picture of the inset or the band, the band's first and the inset's first at once."""
    inset, band = live_areas(width, height)
    inset_bytes = INSET_SIZE[0] * INSET_SIZE[1] * 3
    frame = number = 0
    until_caption = 0.0
    while True:
        if until_caption <= 0:
            yield 0.0, band, caption(width, number)
            until_caption += CAPTION_LENGTHS[number % len(CAPTION_LENGTHS)]
            number += 1
        length = FRAME_LENGTHS[frame % len(FRAME_LENGTHS)]
        yield (0.0 if frame == 0 else length), inset, os.urandom(inset_bytes)
        until_caption -= length if frame else 0.0
        frame += 1


class Slides:
    """The slides and their timing; a subclass puts a picture (a table applied to the
    noise) and the caret on its screen, each at once, with _put(table) and
    _show_caret(on)."""

    def __init__(self, zone):
        self.zone = zone
        left, top, right, bottom = zone
        self.width, self.height = right - left, bottom - top
        self.noise = os.urandom(self.width * self.height * 3)  # RGB, row after row
        self._noise_bgrx = bgrx([self.noise[y * self.width * 3:(y + 1) * self.width * 3]
                                 for y in range(self.height)])
        self.current = None
        self._error = None
        self._thread = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self._thread:
            self._thread.join()

    # --- what the files must hold -------------------------------------------------------

    def rgb(self, name, caret=False):
        """The RGB bytes of a slide, row after row, with the caret on or off."""
        rgb = bytearray(self.noise.translate(TABLES[name]))
        if caret:
            for y in range(CARET[1], CARET[3]):
                start = (y * self.width + CARET[0]) * 3
                rgb[start:start + (CARET[2] - CARET[0]) * 3] = bytes((CARET[2] - CARET[0]) * 3)
        return bytes(rgb)

    def slide_of(self, rgb, outside_live=False):
        """The slide that these RGB bytes are exactly, with "+caret" when the caret is on
        in it, or None; outside the lecture's live parts only, when told."""
        for name in TABLES:
            for caret in (False, True):
                if self._outside_live(rgb) == self._outside_live(self.rgb(name, caret)) if outside_live \
                        else rgb == self.rgb(name, caret):
                    return name + ("+caret" if caret else "")
        return None

    def _outside_live(self, rgb):
        """The rows of these RGB bytes above the band, each without the inset's columns."""
        (left, top, right, bottom), band = live_areas(self.width, self.height)
        rows = []
        for y in range(band[1]):
            row = rgb[y * self.width * 3:(y + 1) * self.width * 3]
            rows.append(row[:left * 3] + row[right * 3:] if top <= y < bottom else row)
        return b"".join(rows)

    def start_live(self):
        """The lecture's speaker's video plays and its captions change, until stop_live or
        the end of the show."""
        raise NotImplementedError

    def stop_live(self):
        raise NotImplementedError

    # --- painting ---------------------------------------------------------------------

    def cut(self, name):
        """Puts slide `name` on the screen at once."""
        self._put(TABLES[name])
        self.current = name

    def fade(self, name, seconds, step=0.05):
        """From the slide shown to slide `name`, a blend every `step`, over `seconds`."""
        steps = max(1, round(seconds / step))
        start = time.monotonic()
        before, after = TABLES[self.current], TABLES[name]
        for n in range(1, steps):
            weight = n / steps
            self._put(bytes(round(b * (1 - weight) + a * weight) for b, a in zip(before, after)))
            self._sleep_until(start + (n + 1) * step)
        self.cut(name)

    def blink_caret(self, seconds):
        """The caret on, off, on … in the slide shown, for `seconds`; left off."""
        end = time.monotonic() + seconds
        on = True
        while time.monotonic() < end:
            self._show_caret(on)
            on = not on
            self._sleep_until(min(end, time.monotonic() + CARET_PERIOD))
        self.cut(self.current)

    def play(self, script):
        """Runs script(self, at) on a thread of its own, where at(seconds) waits until that
        long after now; wait() waits for its end."""
        start = time.monotonic()

        def run():
            try:
                script(self, lambda seconds: self._sleep_until(start + seconds))
            except BaseException as error:  # noqa: B036  (raised again by wait())
                self._error = error

        self._thread = threading.Thread(target=run, daemon=True)
        self._thread.start()

    def wait(self):
        self._thread.join()
        self._thread = None
        if self._error:
            raise self._error

    @staticmethod
    def _sleep_until(moment):
        time.sleep(max(0.0, moment - time.monotonic()))


class SlideShow(Slides):
    """The slides in a window of an X screen."""

    def __init__(self, display, zone):
        super().__init__(zone)
        left, top = zone[:2]
        self._display = display
        self._live = None
        self._x, self._dpy, screen, self._root = xlib.open_display(display)
        depth = self._x.XDefaultDepth(self._dpy, screen)
        # No window manager runs on the tests' displays: the window stays where it is put.
        self._window = self._x.XCreateSimpleWindow(self._dpy, self._root, left, top, self.width, self.height, 0, 0, 0)
        self._x.XMapWindow(self._dpy, self._window)
        self._pixmap = self._x.XCreatePixmap(self._dpy, self._root, self.width, self.height, depth)
        self._gc = self._x.XCreateGC(self._dpy, self._root, 0, None)
        self._pixels = ctypes.create_string_buffer(len(self._noise_bgrx))
        self._image = self._x.XCreateImage(self._dpy, self._x.XDefaultVisual(self._dpy, screen), 24, xlib.ZPIXMAP, 0,
                                           ctypes.addressof(self._pixels), self.width, self.height, 32, 0)
        caret_width, caret_height = CARET[2] - CARET[0], CARET[3] - CARET[1]
        self._caret_pixels = ctypes.create_string_buffer(caret_width * caret_height * 4)  # black
        caret_image = self._x.XCreateImage(self._dpy, self._x.XDefaultVisual(self._dpy, screen), 24, xlib.ZPIXMAP, 0,
                                           ctypes.addressof(self._caret_pixels), caret_width, caret_height, 32, 0)
        self._caret = self._x.XCreatePixmap(self._dpy, self._root, caret_width, caret_height, depth)
        self._x.XPutImage(self._dpy, self._caret, self._gc, caret_image, 0, 0, 0, 0, caret_width, caret_height)

    def __exit__(self, *exc):
        super().__exit__(*exc)
        self.stop_live()
        self._x.XFreeGC(self._dpy, self._gc)
        self._x.XFreePixmap(self._dpy, self._pixmap)
        self._x.XFreePixmap(self._dpy, self._caret)
        self._x.XDestroyWindow(self._dpy, self._window)
        self._x.XCloseDisplay(self._dpy)  # the images' structs go with the process; their pixels are Python's

    def _put(self, table):
        ctypes.memmove(self._pixels, self._noise_bgrx.translate(table), len(self._noise_bgrx))
        self._x.XPutImage(self._dpy, self._pixmap, self._gc, self._image, 0, 0, 0, 0, self.width, self.height)
        self._x.XCopyArea(self._dpy, self._pixmap, self._window, self._gc, 0, 0, self.width, self.height, 0, 0)
        self._x.XSync(self._dpy, 0)

    def start_live(self):
        self._live_stop = threading.Event()
        self._live = threading.Thread(target=self._play_live, args=(self._display,),
                                      daemon=True)
        self._live.start()

    def stop_live(self):
        if getattr(self, "_live", None):
            self._live_stop.set()
            self._live.join()
            self._live = None

    def _play_live(self, display):
        """Paints the live parts over the slides' window on a connection of its own."""
        x, dpy, screen, _root = xlib.open_display(display)
        gc = x.XCreateGC(dpy, self._window, 0, None)
        images = {}  # by rectangle: its pixels and its image, made once
        for left, top, right, bottom in live_areas(self.width, self.height):
            pixels = ctypes.create_string_buffer((right - left) * (bottom - top) * 4)
            images[(left, top, right, bottom)] = pixels, x.XCreateImage(
                dpy, x.XDefaultVisual(dpy, screen), 24, xlib.ZPIXMAP, 0, ctypes.addressof(pixels), right - left,
                bottom - top, 32, 0)
        try:
            start = time.monotonic()
            elapsed = 0.0
            for wait, rect, rgb in live_pictures(self.width, self.height):
                elapsed += wait
                if self._live_stop.wait(max(0.0, start + elapsed - time.monotonic())):
                    return
                left, top, right, bottom = rect
                width, height = right - left, bottom - top
                pixels, image = images[rect]
                ctypes.memmove(pixels, bgrx([rgb[y * width * 3:(y + 1) * width * 3] for y in range(height)]),
                               len(pixels))
                x.XPutImage(dpy, self._window, gc, image, 0, 0, left, top, width, height)
                x.XSync(dpy, 0)
        finally:
            x.XFreeGC(dpy, gc)
            x.XCloseDisplay(dpy)  # the images' structs go with the process; their pixels are Python's

    def _show_caret(self, on):
        left, top, right, bottom = CARET
        source = self._caret if on else self._pixmap
        source_left, source_top = (0, 0) if on else (left, top)
        self._x.XCopyArea(self._dpy, source, self._window, self._gc, source_left, source_top, right - left,
                          bottom - top, left, top)
        self._x.XSync(self._dpy, 0)
