# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The program's accessibility tree as a screen reader reads it, for the
# desktop tests' Python (sway_pick.sh, kde_pick.sh): the program's
# application on the AT-SPI bus, the nodes below a node, and a wait for what
# a function finds, failing with what it waited for; a read that fails as
# the tree changes under it is a try that found nothing. Its waits and
# pauses are longer in a guest under QEMU's TCG, as tests/session.sh's.
import os
import sys
import time

import pyatspi
from gi.repository import GLib

SLOWNESS = 8 if os.environ.get("HUEWICK_GUEST") else 1


class Unread(Exception):
    """A read that could not be made now, such as of a program the registry
    misses for a moment: a try that found nothing, neither yes nor no."""


def pause(seconds):
    """A wait for what the tree cannot show, such as a grab taking hold."""
    time.sleep(seconds * SLOWNESS)


def wait(what, find, seconds=15, describe=None):
    """What find() returns once it is true; describe(), where given, says in
    the failure what there was instead."""
    seconds *= SLOWNESS
    end = time.monotonic() + seconds
    error = None
    while time.monotonic() < end:
        try:
            found = find()
        except (GLib.GError, Unread) as e:
            # A node went away while the tree was read, as it does while a
            # window closes: that try found nothing, the next reads anew.
            found, error = None, e
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"no {what} within {seconds} s" + (f"; the last read failed: {error}" if error else "")
             + (f"; {describe()}" if describe else ""))


def below(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from below(child)


def app():
    return next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "huewick"), None)
