"""Acts on the tests' desktop through AT-SPI, as a person would with the mouse; run with
Debian's python3 in the desktop's environment:
  press APPLICATION ROLE NAME   activates the object (a button's click)
  share                         answers GNOME's "Screen Share" dialog: the first monitor, Share
  asking                        prints 1 while that dialog is up, else 0"""
import sys
import time

import pyatspi

PORTAL = "xdg-desktop-portal-gnome"


def application(name):
    return next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == name), None)


def find(node, predicate):
    if predicate(node):
        return node
    for child in node:
        if child is not None:
            found = find(child, predicate)
            if found:
                return found
    return None


def share_button(app):
    return find(app, lambda n: n.getRoleName() == "push button" and "Share" in n.name.split())


def main(command, *args):
    if command == "press":
        app = application(args[0])
        node = app and find(app, lambda n: n.getRoleName() == args[1] and n.name == args[2])
        if not node:
            sys.exit(f"no {args[1]} {args[2]!r}")
        node.queryAction().doAction(0)
    elif command == "share":
        app = application(PORTAL)
        monitors = app and find(app, lambda n: n.getRoleName() == "list")
        button = app and share_button(app)
        if not monitors or not button:
            sys.exit("no Screen Share dialog")
        monitors.querySelection().selectChild(0)
        for _ in range(50):  # the button takes the choice in its own time
            if button.getState().contains(pyatspi.STATE_SENSITIVE):
                break
            time.sleep(0.1)
        button.queryAction().doAction(0)
    elif command == "asking":
        app = application(PORTAL)
        button = app and share_button(app)
        print(1 if button else 0)


if __name__ == "__main__":
    main(*sys.argv[1:])
