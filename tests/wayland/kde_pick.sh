#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A screen colour picked and copied on KDE Plasma's Wayland session: KWin,
# headless with its Xwayland, and KDE's portal, whose pick is KWin's own
# colour picker. The user's keys and clicks come through KWin's fake input;
# AT-SPI only tells when the chooser is up, as a screen reader would. The
# patch picked is a Wayland surface (swaybg's), which no X11 grab could see.
# Where KWin cannot composite with OpenGL here, the test runs again in a
# guest that can (tests/guest/guest.sh).
#   kde_pick.sh <huewick> <fakeinput>
source "$(dirname "$0")/../common.sh"
source "$(dirname "$0")/../guest/guest.sh"

huewick=$1 fakeinput=${2:-}
command -v kwin_wayland >/dev/null || skip "kwin-wayland is not installed"
command -v Xwayland >/dev/null || skip "xwayland is not installed"
[[ -n $fakeinput ]] || skip "plasma-wayland-protocols was not installed at build time: no fake input"
[[ -e /usr/share/xdg-desktop-portal/portals/kde.portal ]] || skip "xdg-desktop-portal-kde is not installed"
for tool in swaybg wl-paste dbus-monitor; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x /usr/libexec/at-spi-bus-launcher ]] || skip "at-spi2-core is not installed"

compositor=kwin
compositor_env=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 XDG_CURRENT_DESKTOP=KDE)
session_activation=(XDG_CURRENT_DESKTOP=KDE)
source "$(dirname "$0")/compositor_session.sh" "$huewick"
fakeinput=$(reachable "$fakeinput")
helpers=$(dirname "$(reachable "$(dirname "$0")/atspi_tree.py")")

# KWin's colour picker is an effect that reads the screen through OpenGL:
# with KWin's QPainter compositing there is no picker (no /ColorPicker),
# and KDE's portal answers every pick as cancelled. KWin 6's virtual backend
# composites with OpenGL only on a GPU's render node, which a guest has;
# KWin 5.27's had llvmpipe's without one.
compositing=$(user gdbus call --timeout 10 --session --dest org.kde.KWin --object-path /Compositor \
    --method org.freedesktop.DBus.Properties.Get org.kde.kwin.Compositing compositingType 2>&1) ||
    fail "KWin did not say how it composites: $compositing"
if [[ $compositing != *gl* ]]; then
    [[ -z ${HUEWICK_GUEST:-} ]] ||
        fail "KWin composites with $compositing in the guest too: $(tail -n 20 "$runtime/compositor.log")"
    echo "KWin composites with $compositing here: the test runs in a guest with a render node"
    end_desktop
    trap - EXIT
    run_in_guest "$0" "$@"
fi
echo "KWin composites with $compositing"
set_activation_environment XDG_CURRENT_DESKTOP=KDE "${session_env[@]}"
screenshot_portal && (( portal_version >= 2 )) ||
    fail "KDE's portal offers no colour pick: $portal_answer; the bus and what it started said: $(tail -30 "$runtime/session.log")"
echo "the session's portal: $portal_answer"

# What the portal asks of KWin, which tells when KWin's picker is waiting
# for the click.
"${as_user[@]}" dbus-monitor --session "interface='org.kde.kwin.ColorPicker'" >"$runtime/monitor.log" 2>&1 &
pids+=($!)

"${as_user[@]}" env "${session_env[@]}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$huewick" >"$runtime/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

user env "${session_env[@]}" FAKEINPUT="$fakeinput" MONITOR="$runtime/monitor.log" \
    PYTHONPATH="$helpers" /usr/bin/python3 - <<'PY' || fail "the program said: $(cat "$runtime/app.log"); KWin said: $(tail -20 "$runtime/compositor.log")"
import os, re, subprocess, sys, tempfile
import pyatspi
from atspi_tree import Unread, app, below, pause, wait

# evdev key codes
TAB, SPACE, ENTER, ESC, ALT, SHIFT, P, HOME = 15, 57, 28, 1, 56, 42, 25, 102
# A corner of the screen that no window covers: the background's colour.
PATCH = (6, 760)
backgrounds = []


def background(colour):
    """The screen behind every window in colour, a Wayland surface of swaybg's,
    once swaybg has given KWin its picture: in a busy guest it took longer than
    any pause, and the pick read the black before it."""
    with tempfile.NamedTemporaryFile() as log:
        backgrounds.append(subprocess.Popen(["swaybg", "-c", colour, "-m", "solid_color"],
                                            env={**os.environ, "WAYLAND_DEBUG": "client"},
                                            stdout=subprocess.DEVNULL, stderr=log))
        def given():
            with open(log.name, "rb") as protocol:
                return re.search(rb"wl_surface[@#][0-9]+\.attach\(wl_buffer", protocol.read())
        wait(f"swaybg's {colour} given to KWin", given)
    # Drawn over the one before, which then goes.
    pause(1)
    while len(backgrounds) > 1:
        backgrounds.pop(0).terminate()


def act(*actions):
    subprocess.run([os.environ["FAKEINPUT"], *map(str, actions)], check=True)


def windows(role):
    a = app()
    # The registry can miss the program for a moment on a busy machine.
    if a is None:
        raise Unread("the program is not on the accessibility bus")
    return [w for w in (a.getChildAtIndex(i) for i in range(a.childCount)) if w is not None and w.getRole() == role]


def chooser():
    found = windows(pyatspi.ROLE_DIALOG)
    return found[0] if found else None


def focus(node):
    """The controls with the focus, as (name, role)."""
    return [(c.name, c.getRoleName()) for c in below(node) if c.getState().contains(pyatspi.STATE_FOCUSED)]


def focused(node, name):
    return any(n == name for n, _ in focus(node))


def where_focus(node):
    try:
        return "the focus is on " + (", ".join(f"{n!r} ({r})" for n, r in focus(node)) or "nothing")
    except Exception as e:
        return f"where the focus is could not be read: {e}"


def wait_focus(node, name):
    wait(f"focus on {name!r}", lambda: focused(node, name), describe=lambda: where_focus(node))


def tab_to(node, name):
    """Tab, as a keyboard user does, until the focus is on name. Under
    KWin 6.7 in a busy guest three Tabs now and then moved the focus four
    controls on; each Tab here waits for the focus to move."""
    for _ in range(8):
        now = wait("a control with the focus", lambda: focus(node), describe=lambda: where_focus(node))
        if any(n == name for n, _ in now):
            return
        act("tap", TAB)
        wait("the focus to move on Tab", lambda: focus(node) not in ([], now), describe=lambda: where_focus(node))
    sys.exit(f"no focus on {name!r} after 8 Tabs; {where_focus(node)}")


def picks_asked():
    with open(os.environ["MONITOR"]) as log:
        return sum(1 for line in log if "member=pick" in line)


def code(frame):
    field = next(c for c in below(frame) if c.name == "カラーコード")
    return field.queryText().getText(0, -1)


def clipboard():
    out = subprocess.run(["wl-paste", "--no-newline"], capture_output=True, text=True, timeout=10)
    return out.stdout if out.returncode == 0 else f"nothing ({out.stderr.strip()})"


def open_chooser(frame):
    # From the red bar: G, B, then the chooser's button.
    tab_to(frame, "カラーダイアログ")
    act("tap", SPACE)
    dialog = wait("chooser", chooser)
    wait("chooser's pick", lambda: [b for b in below(dialog) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                    and b.name == "Pick Screen Color"
                                    and b.getState().contains(pyatspi.STATE_SHOWING)])
    wait("chooser active", lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
    return dialog


def start_pick():
    asked = picks_asked()
    act("down", ALT, "tap", P, "up", ALT)
    wait("KWin's colour picker, asked by KDE's portal", lambda: picks_asked() > asked)
    # KWin takes the pointer and keys once it has the call.
    pause(0.5)


def copy_code(frame):
    # The chooser gives the focus back to its button; the code field, then
    # the copy button.
    tab_to(frame, "コピー")
    act("tap", SPACE)


def check():
    frame = wait("program on the accessibility bus", lambda: app() and app().childCount and app().getChildAtIndex(0))
    wait_focus(frame, "R")

    # A pick: the patch clicked, the chooser confirmed, the code copied.
    open_chooser(frame)
    act("move", *PATCH)
    start_pick()
    act("click")
    pause(0.5)
    act("tap", ENTER)
    wait("chooser closed", lambda: chooser() is None)
    copy_code(frame)
    got = wait("the code on the clipboard", lambda: clipboard() if clipboard().startswith("#") else None)
    if got != "#12ab34":
        sys.exit(f"the pick of the #12ab34 patch gave {got} on the clipboard")
    print("picked #12ab34 from a Wayland surface; copied and read back by a Wayland client")

    # Escape in KWin's picker keeps the chooser's colour (its own, #12ab34,
    # from the run it confirmed), though the pointer lies on another: red at
    # 0 in the window first, so that the confirmed chooser shows there.
    background("#e0457b")
    tab_to(frame, "R")
    act("tap", HOME)
    wait("red at 0", lambda: code(frame) == "#00ab34")
    open_chooser(frame)
    start_pick()
    act("tap", ESC)
    pause(0.5)
    act("tap", ENTER)
    wait("chooser closed", lambda: chooser() is None)
    shown = code(frame)
    if shown != "#12ab34":
        sys.exit(f"after Escape in KWin's picker over #e0457b the window shows {shown}, not the chooser's #12ab34")
    print("Escape in KWin's picker kept the chooser's colour, #12ab34, over a #e0457b patch")


background("#12ab34")
try:
    check()
finally:
    for b in backgrounds:
        b.terminate()
        b.wait()
PY
echo "PASS: KDE: a screen colour picked through KDE's portal and copied; Escape keeps the colour"
