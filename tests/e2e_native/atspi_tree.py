"""Prints, as JSON, the accessible objects of one application on the AT-SPI bus of the
environment it runs in: one line per object, depth first. Run with Debian's python3."""
import json
import sys

import pyatspi
from gi.repository import GLib

STATE_NAMES = {value: name[len("STATE_"):].lower() for name, value in vars(pyatspi).items()
               if name.startswith("STATE_") and isinstance(value, int)}


def describe(node, depth, out):
    """Leaves out an object that goes away while it is read (the folder chooser rebuilds
    its rows as it fills): callers read the tree again until what they wait for is there."""
    try:
        entry = read(node, depth)
        children = list(node)
    except GLib.GError:
        return
    out.append(entry)
    for child in children:
        if child is not None:
            describe(child, depth + 1, out)


def read(node, depth):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if node.getRole() != pyatspi.ROLE_APPLICATION else None
    states = node.getState().getStates()
    entry = {
        "depth": depth,
        "role": node.getRoleName(),
        "name": node.name,
        "description": node.description,
        "states": sorted(STATE_NAMES.get(s, str(s)) for s in states),
        "extents": [extents.x, extents.y, extents.width, extents.height] if extents else None,
    }
    if node.getRole() == pyatspi.ROLE_TEXT:
        entry["text"] = node.queryText().getText(0, -1)
    return entry


def main(application):
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == application:
            describe(app, 0, out)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
