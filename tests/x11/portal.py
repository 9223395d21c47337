#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A stand-in for the desktop's portal on the session bus: its Screenshot
# interface, version 2, whose PickColor answers each pick with the colour
# given, as the desktop does once the user has clicked. It writes READY_FILE
# once it owns its name, and a line to PICKS_FILE for each pick.
#   portal.py READY_FILE PICKS_FILE RED GREEN BLUE   (each 0 to 1)
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
NODE = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="PickColor">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>""")

ready_file, picks_file = sys.argv[1], sys.argv[2]
colour = tuple(float(channel) for channel in sys.argv[3:6])


def call(connection, sender, path, interface, method, parameters, invocation):
    parent, options = parameters.unpack()
    token = options.get("handle_token", "t")
    request = f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"
    invocation.return_value(GLib.Variant("(o)", (request,)))
    with open(picks_file, "a") as picks:
        picks.write(f"{parent}\n")
    answer = GLib.Variant("(ua{sv})", (0, {"color": GLib.Variant("(ddd)", colour)}))
    GLib.timeout_add(200, lambda: connection.emit_signal(
        sender, request, "org.freedesktop.portal.Request", "Response", answer) and False)


def get(connection, sender, path, interface, name):
    return GLib.Variant("u", 2)


def acquired(connection, name):
    with open(ready_file, "w") as ready:
        ready.write("ready\n")


loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object(PATH, NODE.interfaces[0], call, get, None)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, acquired,
                               lambda connection, name: loop.quit())
bus.connect("closed", lambda *args: loop.quit())
loop.run()
