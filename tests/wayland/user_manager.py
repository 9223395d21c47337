#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# What a desktop shell run as a systemd user unit asks its user manager on
# the session bus: whether a unit exists (Manager.GetUnit), answered yes for
# the units named and no for any other, and to start or stop one (the
# session's X11 services, with the X display), taken as done: the test
# starts what it needs of them itself. It writes READY_FILE once it owns
# its name.
#   user_manager.py READY_FILE UNIT...
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.systemd1"
PATH = "/org/freedesktop/systemd1"
INTERFACE = NAME + ".Manager"
NODE = Gio.DBusNodeInfo.new_for_xml(f"""
<node><interface name="{INTERFACE}">
  <method name="GetUnit"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <method name="StartUnit">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/>
  </method>
  <signal name="JobRemoved">
    <arg type="u"/><arg type="o"/><arg type="s"/><arg type="s"/>
  </signal>
  <method name="StopUnit">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/>
  </method>
</interface></node>""")

ready_file, units = sys.argv[1], set(sys.argv[2:])
jobs = 0


def unit_path(unit):
    # systemd's escaping of a unit's name into its object path.
    return PATH + "/unit/" + "".join(
        c if c.isascii() and c.isalnum() else f"_{ord(c):02x}" for c in unit)


def call(connection, sender, path, interface, method, parameters, invocation):
    global jobs
    unit = parameters.unpack()[0]
    if method != "GetUnit":
        jobs += 1
        job = f"{PATH}/job/{jobs}"
        invocation.return_value(GLib.Variant("(o)", (job,)))
        # The shell waits for its job to end, as systemd says it once done.
        removed = GLib.Variant("(uoss)", (jobs, job, unit, "done"))
        GLib.idle_add(lambda: connection.emit_signal(None, PATH, INTERFACE, "JobRemoved", removed) and False)
    elif unit in units:
        invocation.return_value(GLib.Variant("(o)", (unit_path(unit),)))
    else:
        invocation.return_dbus_error(NAME + ".NoSuchUnit", f"Unit {unit} not loaded.")


def acquired(connection, name):
    with open(ready_file, "w") as ready:
        ready.write("ready\n")


loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object(PATH, NODE.interfaces[0], call)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, acquired,
                               lambda connection, name: loop.quit())
# The bus going away ends it.
bus.connect("closed", lambda *args: loop.quit())
loop.run()
