"""The known picture that both end-to-end suites put on the screen, and an independent
reading of the snapshots: ImageMagick decodes the PNG files, never the program's code."""
import functools
import subprocess


def picture_pixel(x, y):
    """The colour of the test picture at root pixel (x, y): gradients in every direction
    and noise in blue, so that no two nearby pixels or rows are alike and a picture read
    one pixel off, or from another monitor, never matches."""
    return ((x * 7 + y * 3) & 255, (y * 5 + (x >> 2)) & 255,
            ((x ^ y) * 3 + ((x * 73856093 ^ y * 19349663) >> 9)) & 255)


@functools.lru_cache(maxsize=4)
def picture(width, height):
    """The picture as rows of RGB bytes, one row per screen line: picture_pixel's
    colours, made a row at a time (the red and green of a row are those of the first
    row, shifted)."""
    xs = range(width)
    shifted = [bytes((i + k) & 255 for i in range(256)) for k in range(256)]
    red, green = bytes((x * 7) & 255 for x in xs), bytes((x >> 2) & 255 for x in xs)
    hashed = [x * 73856093 for x in xs]
    rows = []
    for y in range(height):
        row = bytearray(width * 3)
        row[0::3] = red.translate(shifted[(y * 3) & 255])
        row[1::3] = green.translate(shifted[(y * 5) & 255])
        row[2::3] = bytes([((x ^ y) * 3 + ((h ^ y * 19349663) >> 9)) & 255 for x, h in zip(xs, hashed)])
        rows.append(bytes(row))
    return tuple(rows)


def bgrx(rows):
    """Rows of RGB bytes as the pixels of a 24-bit TrueColor X screen: blue, green, red
    and an unused byte each."""
    width = len(rows[0]) // 3
    pixels = bytearray(width * len(rows) * 4)
    for y, row in enumerate(rows):
        out = y * width * 4
        pixels[out + 2:out + width * 4:4] = row[0::3]
        pixels[out + 1:out + width * 4:4] = row[1::3]
        pixels[out:out + width * 4:4] = row[2::3]
    return bytes(pixels)


def crop(rows, zone):
    """The RGB bytes inside zone (left, top, right, bottom) of rows of RGB bytes."""
    left, top, right, bottom = zone
    return b"".join(row[left * 3:right * 3] for row in rows[top:bottom])


def screen_rows(display, width, height):
    """The X root window's pixels (width × height) as rows of RGB bytes, read by
    ImageMagick."""
    rgb = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=60).stdout
    if len(rgb) != width * height * 3:
        raise AssertionError(f"the screen of {display} is not {width} × {height}")
    return [rgb[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def zone_rgb(zone):
    """The RGB bytes of the picture inside zone (left, top, right, bottom), row after row."""
    left, top, right, bottom = zone
    return b"".join(bytes(c for x in range(left, right) for c in picture_pixel(x, y)) for y in range(top, bottom))


def decode_png(path):
    """(width, height, RGB bytes) of a PNG file, read by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True, text=True, check=True,
                          timeout=60)
    width, height = map(int, size.stdout.split())
    rgb = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True, check=True,
                         timeout=60).stdout
    return width, height, rgb


def first_difference(rgb, expected, width):
    """Where two pictures of that width first differ, as "x,y", for a readable failure."""
    index = next((i for i in range(min(len(rgb), len(expected))) if rgb[i] != expected[i]),
                 min(len(rgb), len(expected))) // 3
    return f"{index % width},{index // width}"
