"""Prints, as JSON, the accessible objects of one application on the AT-SPI bus of the
environment it runs in: one line per object, depth first. Run with Debian's python3."""
import json
import sys

import pyatspi

STATE_NAMES = {value: name[len("STATE_"):].lower() for name, value in vars(pyatspi).items()
               if name.startswith("STATE_") and isinstance(value, int)}


def describe(node, depth, out):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if node.getRole() != pyatspi.ROLE_APPLICATION else None
    states = node.getState().getStates()
    out.append({
        "depth": depth,
        "role": node.getRoleName(),
        "name": node.name,
        "description": node.description,
        "states": sorted(STATE_NAMES.get(s, str(s)) for s in states),
        "extents": [extents.x, extents.y, extents.width, extents.height] if extents else None,
    })
    if node.getRole() == pyatspi.ROLE_TEXT:
        out[-1]["text"] = node.queryText().getText(0, -1)
    for child in node:
        if child is not None:
            describe(child, depth + 1, out)


def main(application):
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == application:
            describe(app, 0, out)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
