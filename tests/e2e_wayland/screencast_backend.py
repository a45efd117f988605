"""A desktop's ScreenCast portal backend for the end-to-end tests, behind the real
xdg-desktop-portal: it shares, without asking anyone, the PipeWire node that the test
names, so that the test decides what the program receives (tests/probe/pipewire_source.c
sends it). It serves org.freedesktop.impl.portal.ScreenCast and the Session objects that
the portal expects of a backend, and, for the test, a method that names the node of the
next sharing and the monitor it stands for (its place, or none as older KDE Plasma
gives, and its size), one that tells what the program asked for at each selection, one
that tells how many sessions the program closed, and one that ends the sharing as a
user does from the desktop. Every call is answered at once, as by a desktop that asks
no one: no request outlives its call, so none has an object for the portal to close.

Like a desktop, it gives the portal restore data for each sharing, which the portal
keeps under a restore token for the program; a selection with the token comes back
with that data, and the sharing then restores the monitor it names, without the pick
that ShareNext stands for; RestoreAt moves that monitor (the monitors rearranged since),
so that a token brings another monitor than the one it was made for.

    screencast_backend.py           (on the session bus of DBUS_SESSION_BUS_ADDRESS)

write_portal_file(folder) writes the file by which xdg-desktop-portal finds it: run the
portal with XDG_DESKTOP_PORTAL_DIR=folder and XDG_CURRENT_DESKTOP=DESKTOP."""
import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUS_NAME = "org.freedesktop.impl.portal.desktop.orbalisetest"
DESKTOP = "orbalisetest"
OBJECT_PATH = "/org/freedesktop/portal/desktop"
MONITOR, HIDDEN_CURSOR, EMBEDDED_CURSOR = 1, 1, 2
SUCCESS, CANCELLED = 0, 1

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.impl.portal.ScreenCast">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/><arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/><arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/><arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="SelectSources">
      <arg type="o" name="handle" direction="in"/><arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/><arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/><arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" name="handle" direction="in"/><arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/><arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/><arg type="a{sv}" name="results" direction="out"/>
    </method>
    <property name="AvailableSourceTypes" type="u" access="read"/>
    <property name="AvailableCursorModes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.orbalise.test.ScreenCastBackend">
    <method name="ShareNext">
      <arg type="u" name="node" direction="in"/>
      <arg type="u" name="width" direction="in"/><arg type="u" name="height" direction="in"/>
      <arg type="ai" name="position" direction="in"/>
    </method>
    <method name="RestoreAt">
      <arg type="ai" name="position" direction="in"/>
    </method>
    <method name="Selections">
      <arg type="aa{sv}" name="options" direction="out"/>
    </method>
    <method name="ClosedSessions">
      <arg type="u" name="count" direction="out"/>
    </method>
    <method name="EndSharing"/>
  </interface>
</node>""")


def write_portal_file(folder):
    (folder / "orbalisetest.portal").write_text(
        f"[portal]\nDBusName={BUS_NAME}\nInterfaces=org.freedesktop.impl.portal.ScreenCast;\nUseIn={DESKTOP}\n")


class Backend:
    def __init__(self, connection):
        self.connection = connection
        self.next_stream = None  # (node, width, height, position) of the next sharing
        self.restored_at = None  # where a restored monitor is now, if it moved
        self.selections = []  # the options of every selection, the last one last
        self.closed = 0  # sessions closed by their program
        self.objects = {}  # object path -> registration id, of the open sessions
        screencast, self.session_interface, test = INTERFACES.interfaces
        connection.register_object(OBJECT_PATH, screencast, self.call, self.get_property, None)
        connection.register_object("/org/orbalise/test", test, self.call, None, None)

    def export(self, path, interface):
        self.objects[path] = self.connection.register_object(path, interface, self.call, self.get_property, None)

    def unexport(self, path):
        if path in self.objects:
            self.connection.unregister_object(self.objects.pop(path))

    def get_property(self, connection, sender, path, interface, name):
        values = {"AvailableSourceTypes": MONITOR, "AvailableCursorModes": HIDDEN_CURSOR | EMBEDDED_CURSOR,
                  "version": 4}
        return GLib.Variant("u", values[name])

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(getattr(self, method)(path, parameters))

    # --- org.freedesktop.impl.portal.ScreenCast --------------------------------------

    def CreateSession(self, path, parameters):
        session = parameters[1]
        self.export(session, self.session_interface)
        return GLib.Variant("(ua{sv})", (SUCCESS, {"session_id": GLib.Variant("s", session)}))

    def SelectSources(self, path, parameters):
        self.selections.append(parameters.get_child_value(3))
        return GLib.Variant("(ua{sv})", (SUCCESS, {}))

    def Start(self, path, parameters):
        if self.next_stream is None:
            return GLib.Variant("(ua{sv})", (CANCELLED, {}))
        node, width, height, position = self.next_stream
        restore = self.selections[-1].lookup_value("restore_data", None) if self.selections else None
        if restore is not None:  # the monitor the token was made for
            position, (width, height) = restore.unpack()[2]
            position = self.restored_at if self.restored_at is not None else position
        stream = {"size": GLib.Variant("(ii)", (width, height)), "source_type": GLib.Variant("u", MONITOR)}
        if position:
            stream["position"] = GLib.Variant("(ii)", tuple(position))
        # Data to restore the sharing with, which the portal keeps and answers with a
        # restore token: the program writes it down, which tells the test that the
        # answer reached it.
        return GLib.Variant("(ua{sv})", (SUCCESS, {
            "streams": GLib.Variant("a(ua{sv})", [(node, stream)]),
            "persist_mode": GLib.Variant("u", 2),
            "restore_data": GLib.Variant("(suv)", (DESKTOP, 1, GLib.Variant("(ai(ii))",
                                                                             (list(position), (width, height)))))}))

    # --- a session's object ----------------------------------------------------------

    def Close(self, path, parameters):
        self.closed += 1
        self.unexport(path)
        return None

    # --- org.orbalise.test.ScreenCastBackend -----------------------------------------

    def ShareNext(self, path, parameters):
        self.next_stream = parameters.unpack()
        return None

    def RestoreAt(self, path, parameters):
        self.restored_at = parameters.unpack()[0]
        return None

    def Selections(self, path, parameters):
        return GLib.Variant.new_tuple(GLib.Variant.new_array(GLib.VariantType("a{sv}"), self.selections))

    def ClosedSessions(self, path, parameters):
        return GLib.Variant("(u)", (self.closed,))

    def EndSharing(self, path, parameters):
        """Closes every session, as a desktop does when the user stops the sharing."""
        for session in list(self.objects):
            self.connection.emit_signal(None, session, "org.freedesktop.impl.portal.Session", "Closed", None)
            self.unexport(session)
        return None


def main():
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    Backend(connection)
    Gio.bus_own_name_on_connection(connection, BUS_NAME, Gio.BusNameOwnerFlags.NONE, None, lambda *_: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
