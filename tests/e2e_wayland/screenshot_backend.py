"""A desktop's Screenshot portal for the tests, in place of GNOME's or KDE's: the
backend (org.freedesktop.impl.portal.Screenshot, and the Access dialog that
xdg-desktop-portal shows the first time a program takes screenshots without asking)
that the real xdg-desktop-portal frontend calls. Like a desktop that writes its own
file for every call, it writes the known test picture of the monitor's size to a new
file in the pictures folder and answers with its uri.

  screenshot_backend.py BUS_NAME CONTROL LOG PICTURES WIDTH HEIGHT

CONTROL, read at each call, is JSON: {"response": 0|1|2, "size": [w, h] (the monitor's
by default), "delay": seconds before answering, "folder": where to write the new file
(PICTURES by default), "existing": a file to name in the answer instead of a new one, as
a desktop in error might}. Each call is appended to LOG as a line of JSON. Prints
"ready" once it owns BUS_NAME."""
import json
import sys
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e_shared"))
from picture import picture  # noqa: E402

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.impl.portal.Screenshot">
    <method name="Screenshot">
      <arg type="o" name="handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="PickColor">
      <arg type="o" name="handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Access">
    <method name="AccessDialog">
      <arg type="o" name="handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="s" name="subtitle" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
  </interface>
</node>""").interfaces


def write_picture(path, width, height):
    """The known test picture, `width` × `height`, as a PNG file at `path`."""
    rows = b"".join(picture(width, height))
    GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(rows), GdkPixbuf.Colorspace.RGB, False, 8, width, height,
                                    width * 3).savev(str(path), "png", [], [])


class Backend:
    def __init__(self, control, log, pictures, width, height):
        self.control, self.log, self.pictures = Path(control), Path(log), Path(pictures)
        self.size = (width, height)
        self.count = 0
        self.answering = 0  # calls not answered yet

    def note(self, entry):
        with open(self.log, "a") as out:
            out.write(json.dumps(entry) + "\n")

    def screenshot(self, options):
        wanted = json.loads(self.control.read_text()) if self.control.exists() else {}
        response = wanted.get("response", 0)
        results = {}
        path = None
        if response == 0 and "existing" in wanted:
            results["uri"] = GLib.Variant("s", Gio.File.new_for_path(wanted["existing"]).get_uri())
        elif response == 0:
            width, height = wanted.get("size", self.size)
            self.count += 1
            # Named as GNOME names its screenshots, spaces and all, which the uri escapes.
            path = Path(wanted.get("folder", self.pictures)) / f"Screenshot from call {self.count}.png"
            write_picture(path, width, height)
            results["uri"] = GLib.Variant("s", Gio.File.new_for_path(str(path)).get_uri())
        self.note({"call": "Screenshot", "options": dict(options), "path": str(path) if path else None,
                   "overlapped": self.answering > 0})
        return wanted.get("delay", 0), GLib.Variant("(ua{sv})", (response, results))

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "Screenshot":
            delay, answer = self.screenshot(parameters.unpack()[3])
            self.answering += 1

            def reply():
                self.answering -= 1
                invocation.return_value(answer)
                return False
            GLib.timeout_add(int(delay * 1000), reply)
        elif method == "AccessDialog":
            self.note({"call": "AccessDialog", "title": parameters.unpack()[3]})
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
        else:
            invocation.return_value(GLib.Variant("(ua{sv})", (2, {})))

    def get_property(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 2)


def main(bus_name, control, log, pictures, width, height):
    backend = Backend(control, log, pictures, int(width), int(height))
    loop = GLib.MainLoop()

    def acquired(connection, name):
        print("ready", flush=True)

    def bus_acquired(connection, name):
        for interface in INTERFACES:
            connection.register_object("/org/freedesktop/portal/desktop", interface, backend.call,
                                       backend.get_property, None)

    Gio.bus_own_name(Gio.BusType.SESSION, bus_name, Gio.BusNameOwnerFlags.NONE, bus_acquired, acquired,
                     lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main(*sys.argv[1:])
