"""A desktop portal offering GlobalShortcuts alone, as its documentation describes
version 1 of it, for the tests' private session bus, where no real desktop offers it
(Debian 12's portal has none): it owns org.freedesktop.portal.Desktop, answers
CreateSession, BindShortcuts and ListShortcuts through Request objects' Response
signal, keeps Session objects, and answers BindShortcuts as a desktop whose user
accepts the preferred keys ("bind"), accepts the shortcut without keys ("no-keys") or
refuses ("refuse").

As a desktop does, it remembers the shortcuts bound for an application id, for as
long as it runs: a later session of that id (the program's next run) finds them listed
before any BindShortcuts, and binding them again keeps the user's keys and shows no
dialog; as documented, a session's shortcuts are active (activated) only once it
bound them. With --registry it offers the host registry
(org.freedesktop.host.portal.Registry, xdg-desktop-portal 1.19.4 and later), which
gives a connection its application id once, before any portal method call of that
connection, as documented; with --require-app-id, CreateSession refuses a connection
without one, as xdg-desktop-portal 1.21 and later do. Without them it is the portal of
before: every caller's id is "".

A control object (CONTROL_PATH) lets the test read what the program asked for (and in
which order), press a bound shortcut (Activated then Deactivated) and change its keys
(ShortcutsChanged). It prints "ready" once it owns the name."""
import copy
import argparse
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
CONTROL_PATH = "/org/orbalise/test/ShortcutsPortal"
CONTROL_INTERFACE = "org.orbalise.test.ShortcutsPortal"

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="ShortcutsChanged">
      <arg type="o" name="session_handle"/>
      <arg type="a(sa{sv})" name="shortcuts"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.host.portal.Registry">
    <method name="Register">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
    <signal name="Response">
      <arg type="u" name="response"/>
      <arg type="a{sv}" name="results"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
    <signal name="Closed">
      <arg type="a{sv}" name="details"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.orbalise.test.ShortcutsPortal">
    <method name="Record">
      <arg type="s" name="json" direction="out"/>
    </method>
    <method name="Activate">
      <arg type="s" name="shortcut_id" direction="in"/>
      <arg type="u" name="sessions" direction="out"/>
    </method>
    <method name="DescribeTrigger">
      <arg type="s" name="shortcut_id" direction="in"/>
      <arg type="s" name="trigger_description" direction="in"/>
    </method>
  </interface>
</node>""")

SUCCESS, CANCELLED = 0, 1


def interface(name):
    return INTERFACES.lookup_interface(name)


def sender_element(sender):
    """The caller's unique name as portal object paths hold it."""
    return sender[1:].replace(".", "_")


def described(trigger):
    """Keys in this desktop's own words ("Ctrl+Alt+Shift+C"), not the notation asked in."""
    *modifiers, key = trigger.split("+")
    return "+".join([m.capitalize() for m in modifiers] + [key.upper() if len(key) == 1 else key])


class Portal:
    def __init__(self, connection, answer, registry, app_id_required):
        self.connection = connection
        self.answer = answer
        self.app_id_required = app_id_required
        self.version_reads = 0
        # path -> {"owner", "app_id", "bound" (BindShortcuts called), "shortcuts" (active, or None), "closed"}
        self.sessions = {}
        self.requests = {}  # path -> registration id
        self.app_ids = {}  # unique name -> registered application id
        self.calls = []  # [method, the caller's application id, error or None], in order
        self.callers = set()  # the unique names that called a portal method
        self.remembered = {}  # application id -> the shortcuts last bound for it
        connection.register_object(PORTAL_PATH, interface("org.freedesktop.portal.GlobalShortcuts"),
                                   self.portal_call, self.portal_property, None)
        if registry:
            connection.register_object(PORTAL_PATH, interface("org.freedesktop.host.portal.Registry"),
                                       self.registry_call, lambda *args: GLib.Variant("u", 1), None)
        connection.register_object(CONTROL_PATH, interface(CONTROL_INTERFACE), self.control_call, None, None)

    # --- Request and Session objects ------------------------------------------------

    def new_request(self, sender, options):
        token = options.get("handle_token") or f"t{len(self.requests)}"
        path = f"{PORTAL_PATH}/request/{sender_element(sender)}/{token}"
        self.requests[path] = self.connection.register_object(
            path, interface("org.freedesktop.portal.Request"),
            lambda *args: self.request_closed(path, args[-1]), None, None)
        return path

    def request_closed(self, path, invocation):
        self.end_request(path)
        invocation.return_value(None)

    def end_request(self, path):
        registration = self.requests.pop(path, None)
        if registration is not None:
            self.connection.unregister_object(registration)
            return True
        return False

    def respond(self, path, sender, response, results):
        """The answer, after the call's reply, unless the caller closed the request."""
        def send():
            if self.end_request(path):
                self.connection.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                                            GLib.Variant("(ua{sv})", (response, results)))
            return GLib.SOURCE_REMOVE
        GLib.idle_add(send)

    def session_call(self, path, invocation):
        session = self.sessions[path]
        if invocation.get_sender() != session["owner"]:
            return invocation.return_dbus_error("org.freedesktop.portal.Error.NotAllowed", "Not your session")
        session["closed"] = "by the program"
        self.connection.unregister_object(session["registration"])
        invocation.return_value(None)

    def open_session(self, sender, session_path, invocation):
        session = self.sessions.get(session_path)
        if not session or session["closed"] or session["owner"] != sender:
            invocation.return_dbus_error("org.freedesktop.portal.Error.InvalidArgument", "No such session")
            return None
        return session

    # --- the host registry -----------------------------------------------------------

    def registry_call(self, connection, sender, path, interface_name, method, parameters, invocation):
        app_id, _options = parameters.unpack()
        if sender in self.app_ids:
            error = "Connection already associated with an application ID"
        elif sender in self.callers:
            error = "Registering is only allowed before any portal method call"
        elif not Gio.Application.id_is_valid(app_id):
            error = "Invalid application ID"
        else:
            error = None
        self.calls.append([method, app_id, error])
        if error:
            return invocation.return_dbus_error("org.freedesktop.portal.Error.NotAllowed", error)
        self.app_ids[sender] = app_id
        invocation.return_value(None)

    # --- GlobalShortcuts ---------------------------------------------------------------

    def portal_property(self, connection, sender, path, interface_name, name):
        self.version_reads += 1
        return GLib.Variant("u", 1)

    def portal_call(self, connection, sender, path, interface_name, method, parameters, invocation):
        parameters = parameters.unpack()
        self.callers.add(sender)
        app_id = self.app_ids.get(sender, "")
        refused = method == "CreateSession" and self.app_id_required and not app_id
        self.calls.append([method, app_id, "An app id is required" if refused else None])
        if refused:
            return invocation.return_dbus_error("org.freedesktop.portal.Error.NotAllowed", "An app id is required")
        if method == "CreateSession":
            options = parameters[0]
            token = options.get("session_handle_token") or f"s{len(self.sessions)}"
            session_path = f"{PORTAL_PATH}/session/{sender_element(sender)}/{token}"
            request = self.new_request(sender, options)
            registration = connection.register_object(
                session_path, interface("org.freedesktop.portal.Session"),
                lambda *args: self.session_call(session_path, args[-1]),
                lambda *args: GLib.Variant("u", 1), None)
            self.sessions[session_path] = {"owner": sender, "app_id": app_id, "bound": False, "shortcuts": None,
                                           "closed": None, "registration": registration}
            invocation.return_value(GLib.Variant("(o)", (request,)))
            # Documented as a string, for compatibility with the first implementations.
            self.respond(request, sender, SUCCESS, {"session_handle": GLib.Variant("s", session_path)})
        elif method == "BindShortcuts":
            session = self.open_session(sender, parameters[0], invocation)
            if session is None:
                return
            if session["bound"]:
                return invocation.return_dbus_error("org.freedesktop.portal.Error.Failed",
                                                    "The shortcuts of a session are bound once")
            session_path, shortcuts, parent_window, options = parameters
            session["bound"] = True
            session["parent_window"] = parent_window
            session["asked"] = [{"id": i, **properties} for i, properties in shortcuts]
            request = self.new_request(sender, options)
            invocation.return_value(GLib.Variant("(o)", (request,)))
            # Shortcuts bound for the id before are bound again as they were, without
            # asking the user (as GNOME and KDE Plasma do, and the documentation
            # recommends); only new ones bring the dialog.
            known = {k["id"]: k for k in self.remembered.get(app_id, [])}
            session["dialog"] = any(s["id"] not in known for s in session["asked"])
            if session["dialog"] and self.answer == "refuse":
                session["shortcuts"] = []
                return self.respond(request, sender, CANCELLED, {})
            session["shortcuts"] = [
                copy.deepcopy(known[s["id"]]) if s["id"] in known else
                {"id": s["id"], "description": s.get("description", ""),
                 **({"trigger_description": described(s["preferred_trigger"])}
                    if self.answer == "bind" and s.get("preferred_trigger") else {})}
                for s in session["asked"]]
            self.remembered[app_id] = copy.deepcopy(session["shortcuts"])
            self.respond(request, sender, SUCCESS, {"shortcuts": self.listed(session)})
        elif method == "ListShortcuts":
            session = self.open_session(sender, parameters[0], invocation)
            if session is None:
                return
            request = self.new_request(sender, parameters[1])
            invocation.return_value(GLib.Variant("(o)", (request,)))
            # Before BindShortcuts, what was bound for the id in an earlier session,
            # which this one does not hold (no activation) until it binds.
            listed = session if session["bound"] else {"shortcuts": self.remembered.get(app_id)}
            self.respond(request, sender, SUCCESS, {"shortcuts": self.listed(listed)})

    @staticmethod
    def listed_items(session):
        return [(s["id"], {k: GLib.Variant("s", v) for k, v in s.items() if k != "id"})
                for s in session["shortcuts"] or []]

    def listed(self, session):
        return GLib.Variant("a(sa{sv})", self.listed_items(session))

    # --- the test's controls -------------------------------------------------------------

    def bound_sessions(self, shortcut_id):
        return [(path, s) for path, s in self.sessions.items()
                if not s["closed"] and any(b["id"] == shortcut_id for b in s["shortcuts"] or [])]

    def control_call(self, connection, sender, path, interface_name, method, parameters, invocation):
        parameters = parameters.unpack()
        if method == "Record":
            record = {"version_reads": self.version_reads, "calls": self.calls,
                      "sessions": [{k: v for k, v in s.items() if k != "registration"}
                                   for s in self.sessions.values()]}
            invocation.return_value(GLib.Variant("(s)", (json.dumps(record),)))
        elif method == "Activate":
            sessions = self.bound_sessions(parameters[0])
            for session_path, session in sessions:
                for signal in ("Activated", "Deactivated"):
                    connection.emit_signal(session["owner"], PORTAL_PATH, "org.freedesktop.portal.GlobalShortcuts",
                                           signal, GLib.Variant("(osta{sv})", (session_path, parameters[0],
                                                                               GLib.get_monotonic_time() // 1000, {})))
            invocation.return_value(GLib.Variant("(u)", (len(sessions),)))
        elif method == "DescribeTrigger":
            shortcut_id, trigger = parameters
            for session_path, session in self.bound_sessions(shortcut_id):
                for shortcut in session["shortcuts"]:
                    if shortcut["id"] == shortcut_id:
                        shortcut["trigger_description"] = trigger
                self.remembered[session["app_id"]] = copy.deepcopy(session["shortcuts"])
                connection.emit_signal(session["owner"], PORTAL_PATH, "org.freedesktop.portal.GlobalShortcuts",
                                       "ShortcutsChanged", GLib.Variant("(oa(sa{sv}))",
                                                                        (session_path, self.listed_items(session))))
            invocation.return_value(None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer", choices=("bind", "no-keys", "refuse"), default="bind")
    parser.add_argument("--registry", action="store_true")
    parser.add_argument("--require-app-id", action="store_true")
    arguments = parser.parse_args()
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    portal = Portal(connection, arguments.answer, arguments.registry, arguments.require_app_id)

    def owned(*_):
        print("ready", flush=True)

    Gio.bus_own_name_on_connection(connection, PORTAL_NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, owned,
                                   lambda *_: loop.quit())
    loop.run()
    return portal


if __name__ == "__main__":
    main()
    sys.exit(1)  # only when the name was lost or never had
