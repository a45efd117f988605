"""A drag with the mouse, as a person makes it, through xdotool on a private desktop."""


def drag(desktop, start, end, button=1):
    """Presses at start, moves through the middle to end and lets go there. `desktop`
    gives the pointer's place (pointer()) and runs xdotool on its display
    (xdotool(*args)). A move to where the pointer already is would make xdotool wait
    for motion in vain, so none is asked for."""
    start, end = tuple(start), tuple(end)
    if desktop.pointer() != start:
        desktop.xdotool("mousemove", "--sync", *start)
    desktop.xdotool("mousedown", button)
    here = start
    for point in (((start[0] + end[0]) // 2, (start[1] + end[1]) // 2), end):
        if point != here:
            desktop.xdotool("mousemove", "--sync", *point)
            here = point
    desktop.xdotool("mouseup", button)
