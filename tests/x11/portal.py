#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A stand-in for the desktop's portal on the session bus: its Screenshot
# interface, whose PickColor answers the Nth pick as the Nth case given says,
# sound or hostile. It writes READY_FILE once it owns its name, and to
# LOG_FILE a line for each pick ("pick PARENT REQUEST"), each Close
# ("close REQUEST"), each case's last answer sent ("sent CASE") and each
# time its version is read ("version").
#   portal.py READY_FILE LOG_FILE [--version TYPE] CASE...
#   portal.py --cases      each case's name and the code a pick of it gives
#                          ("kept" where the chooser keeps its colour)
# --version answers the interface's version as a D-Bus type of the name's
# (u, the portal's own, by default).
import os
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
REQUEST = "org.freedesktop.portal.Request"
CLOSE = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.portal.Request"><method name="Close"/></interface></node>""")
NODE = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="PickColor">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>""")

GREEN = (0.0706, 0.6706, 0.2039)  # GNOME Shell's answer for #12ab34
RED = (1.0, 0.0, 0.0)
INF = float("inf")


def answer(results):
    return GLib.Variant("(ua{sv})", (0, results))


def colour(value):
    return answer({"color": value})


def rgb(channels):
    return colour(GLib.Variant("(ddd)", channels))


SOUND = rgb(GREEN)

# Each case: what the pick gives, and the signals sent on its request's path,
# in order, as (how, body). how is "own" (the portal, on the request's path),
# "path" (the portal, on another path), "sender" (another connection of the
# session's, on the request's path) or "late" (the portal, on the path of the
# pick before, abandoned).
CASES = {
    "green": ("#12ab34", [("own", SOUND)]),
    "black": ("#000000", [("own", rgb((0.0, 0.0, 0.0)))]),
    "white": ("#ffffff", [("own", rgb((1.0, 1.0, 1.0)))]),
    "cancelled": ("kept", [("own", GLib.Variant("(ua{sv})", (1, {})))]),
    # Responses of another signature are not the portal's answer: ignored.
    "results a{ss}": ("#12ab34", [("own", GLib.Variant("(ua{ss})", (0, {"color": "#ff0000"}))),
                                  ("own", SOUND)]),
    "results a{sd}": ("#12ab34", [("own", GLib.Variant("(ua{sd})", (0, {"color": 1.0}))),
                                  ("own", SOUND)]),
    "results a{sas}": ("#12ab34", [("own", GLib.Variant("(ua{sas})", (0, {"color": ["1", "0"]}))),
                                   ("own", SOUND)]),
    "response with more": ("#12ab34", [("own", GLib.Variant(
        "(ua{sv}s)", (0, {"color": GLib.Variant("(ddd)", RED)}, "more"))), ("own", SOUND)]),
    "response code alone": ("#12ab34", [("own", GLib.Variant("(u)", (0,))), ("own", SOUND)]),
    "response code signed": ("#12ab34", [("own", GLib.Variant(
        "(ia{sv})", (0, {"color": GLib.Variant("(ddd)", RED)}))), ("own", SOUND)]),
    "response as text": ("#12ab34", [("own", GLib.Variant("(s)", ("#ff0000",))), ("own", SOUND)]),
    # A colour of the wrong type, shape or range: the chooser keeps its own.
    "colour as text": ("kept", [("own", colour(GLib.Variant("s", "#ff0000")))]),
    "colour of integers": ("kept", [("own", colour(GLib.Variant("(iii)", (255, 0, 0))))]),
    "colour of bytes": ("kept", [("own", colour(GLib.Variant("(yyy)", (255, 0, 0))))]),
    "colour of two": ("kept", [("own", colour(GLib.Variant("(dd)", (1.0, 0.0))))]),
    "colour of four": ("kept", [("own", colour(GLib.Variant("(dddd)", (1.0, 0.0, 0.0, 1.0))))]),
    "colour as array": ("kept", [("own", colour(GLib.Variant("ad", [1.0, 0.0, 0.0])))]),
    "colour in a variant": ("kept", [("own", colour(GLib.Variant("v", GLib.Variant("(ddd)", RED))))]),
    "colour above 1": ("kept", [("own", rgb((1.5, 0.0, 0.0)))]),
    "colour below 0": ("kept", [("own", rgb((0.0, -0.01, 0.0)))]),
    # Float arithmetic's 0 and 1 are 0 and 1.
    "colour a hair outside": ("#ff00ff", [("own", rgb((1.0000001, -1e-12, 1 + 2 ** -52)))]),
    "colour not a number": ("kept", [("own", rgb((float("nan"), 0.0, 0.0)))]),
    "colour infinite": ("kept", [("own", rgb((INF, 0.0, 0.0)))]),
    "colour minus infinite": ("kept", [("own", rgb((0.0, 0.0, -INF)))]),
    "colour huge": ("kept", [("own", rgb((1e308, 1e308, 1e308)))]),
    "no colour": ("kept", [("own", answer({}))]),
    # Extra keys and size change nothing of a sound answer.
    "extra keys": ("#12ab34", [("own", answer({
        "color": GLib.Variant("(ddd)", GREEN), "colour": GLib.Variant("(ddd)", RED),
        "uri": GLib.Variant("s", "file:///etc/passwd"), "": GLib.Variant("i", -1)}))]),
    "very large": ("#12ab34", [("own", answer(dict(
        {f"junk{i}": GLib.Variant("s", "x" * 64) for i in range(50000)},
        color=GLib.Variant("(ddd)", GREEN), blob=GLib.Variant("s", "y" * (8 << 20)))))]),
    # Only the first answer on the request's own path, from the portal, counts.
    "second response": ("#12ab34", [("own", SOUND), ("own", rgb(RED))]),
    "another path": ("#12ab34", [("path", rgb(RED)), ("own", SOUND)]),
    "another sender": ("#12ab34", [("sender", rgb(RED)), ("own", SOUND)]),
    # PickColor's reply never comes, its Response does.
    "no reply": ("#12ab34", [("own", SOUND)]),
    # No answer at all: the user closes the chooser. The next case's pick then
    # gets a late answer for this one first.
    "abandoned": ("kept", []),
    "after abandoned": ("#12ab34", [("late", rgb(RED)), ("own", SOUND)]),
}

VERSIONS = {
    "u": GLib.Variant("u", 2),
    "s": GLib.Variant("s", "2"),
    "i": GLib.Variant("i", 2),
    "d": GLib.Variant("d", 2.0),
    "(u)": GLib.Variant("(u)", (2,)),
}

if sys.argv[1:] == ["--cases"]:
    for name, (code, _) in CASES.items():
        print(f"{code} {name}")
    sys.exit(0)

ready_file, log_file = sys.argv[1], sys.argv[2]
cases = sys.argv[3:]
version = VERSIONS["u"]
if cases[:1] == ["--version"]:
    version, cases = VERSIONS[cases[1]], cases[2:]
for case in cases:
    if case not in CASES:
        sys.exit(f"portal.py: no case '{case}'")
picks = 0
previous = None
held = []  # invocations never answered, kept alive


def log(line):
    with open(log_file, "a") as out:
        out.write(line + "\n")


def call(connection, sender, path, interface, method, parameters, invocation):
    global picks, previous
    parent, options = parameters.unpack()
    token = options.get("handle_token", "t")
    request = f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"
    case = cases[picks] if picks < len(cases) else "cancelled"
    picks += 1
    if case == "no reply":
        held.append(invocation)
    else:
        invocation.return_value(GLib.Variant("(o)", (request,)))
    # The request, for its Close; a path used before has it already.
    try:
        connection.register_object(request, CLOSE.interfaces[0], closing, None, None)
    except GLib.Error:
        pass
    log(f"pick {parent} {request}")
    abandoned, previous = previous, request
    signals = CASES[case][1]

    def send():
        for how, body in signals:
            target = {"own": request, "sender": request, "path": f"{PATH}/request/other/{token}",
                      "late": abandoned}[how]
            bus = intruder if how == "sender" else connection
            bus.emit_signal(sender, target, REQUEST, "Response", body)
        connection.flush_sync(None)
        intruder.flush_sync(None)
        log(f"sent {case}")
        return False

    # As the desktop answers after the user's click.
    GLib.timeout_add(100, send)


def get(connection, sender, path, interface, name):
    log("version")
    return version


def closing(connection, sender, path, interface, method, parameters, invocation):
    log(f"close {path}")
    invocation.return_value(None)


def acquired(connection, name):
    with open(ready_file, "w") as ready:
        ready.write("ready\n")


loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
intruder = Gio.DBusConnection.new_for_address_sync(
    os.environ["DBUS_SESSION_BUS_ADDRESS"],
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
bus.register_object(PATH, NODE.interfaces[0], call, get, None)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, acquired,
                               lambda connection, name: loop.quit())
bus.connect("closed", lambda *args: loop.quit())
loop.run()
