"""Drives the running demonstration window as a screen reader does, through AT-SPI.

Finds the window's application, lists every object a reader meets (role, name, states,
actions, value), toggles the "Auto Rotate" check box through its action, checks that it
is checked and that the first picture's angle value then grows, sets the second picture's
angle through its value and reads the read-out. Exits non-zero, saying why, on any
failure.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TITLE = "TSwivex Demo"


def fail(message):
    print("atspi probe: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    fail("gave up waiting for " + what)


def find_window():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is not None and window.get_name() == TITLE:
                return window
    return None


def walk(node, depth=0):
    yield node, depth
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def states(node):
    shown = [Atspi.StateType.CHECKED, Atspi.StateType.FOCUSABLE, Atspi.StateType.FOCUSED,
             Atspi.StateType.ENABLED, Atspi.StateType.SENSITIVE]
    state_set = node.get_state_set()
    return [s.value_nick for s in shown if state_set.contains(s)]


def actions(node):
    if "Action" not in node.get_interfaces():
        return []
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def value(node):
    return Atspi.Value.get_current_value(node) if "Value" in node.get_interfaces() else None


def describe(node):
    line = "%s | %s | states: %s | actions: %s" % (
        node.get_role_name(), node.get_name(), ",".join(states(node)) or "-", ",".join(actions(node)) or "-")
    current = value(node)
    if current is not None:
        line += " | value: %g" % current
    return line


def find(window, role, name, seconds=0.0):
    def look():
        for node, _ in walk(window):
            if node.get_role() == role and node.get_name() == name:
                return node
        return None
    found = look() if seconds == 0 else wait_for("a %s named %r" % (Atspi.role_get_name(role), name), look, seconds)
    if found is None:
        fail("no %s named %r" % (Atspi.role_get_name(role), name))
    return found


def pump(seconds):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def main():
    window = wait_for('the window "%s" on the accessibility bus' % TITLE, find_window)
    for node, depth in walk(window):
        print("  " * depth + describe(node))

    rocket = find(window, Atspi.Role.IMAGE, "rocket.bmp")
    balloon = find(window, Atspi.Role.IMAGE, "balloon.jpg")
    if value(rocket) != 0 or value(balloon) != 0:
        fail("the pictures should start at angle 0, not %s and %s" % (value(rocket), value(balloon)))

    box = find(window, Atspi.Role.CHECK_BOX, "Auto Rotate")
    if box.get_state_set().contains(Atspi.StateType.CHECKED):
        fail("Auto Rotate is checked at start")
    names = actions(box)
    toggle = next((i for i, n in enumerate(names) if n.lower() in ("toggle", "press", "click")), None)
    if toggle is None:
        fail("Auto Rotate offers no toggle action, only %s" % names)
    Atspi.Action.do_action(box, toggle)
    wait_for("Auto Rotate to read checked", lambda: box.get_state_set().contains(Atspi.StateType.CHECKED))
    # The timer now turns the first picture one degree per tick.
    wait_for("the first picture's angle to grow", lambda: value(rocket) > 2)
    print("Auto Rotate toggled through %r: checked; rocket.bmp at %g degrees" % (names[toggle], value(rocket)))
    Atspi.Action.do_action(box, toggle)
    wait_for("Auto Rotate to read unchecked", lambda: not box.get_state_set().contains(Atspi.StateType.CHECKED))

    # A reader hears of a new angle without asking.
    heard = []
    listener = Atspi.EventListener.new(lambda event: heard.append((event.type, event.source.get_name())))
    listener.register("object:property-change:accessible-value")
    listener.register("object:property-change:accessible-name")
    pump(0.5)
    Atspi.Value.set_current_value(balloon, 30.5)
    wait_for("balloon.jpg to stand at 30.5 degrees", lambda: value(balloon) == 30.5)
    readout = find(window, Atspi.Role.LABEL, "30.5\u00b0", seconds=5)
    print("balloon.jpg set to 30.5 through its value; the read-out reads %s" % readout.get_name())
    pump(1.0)
    for wanted in [("object:property-change:accessible-value", "balloon.jpg"),
                   ("object:property-change:accessible-value", "Rotation dial"),
                   ("object:property-change:accessible-name", "30.5\u00b0")]:
        if wanted not in heard:
            fail("no %s event from %r; heard %s" % (wanted[0], wanted[1], sorted(set(heard))))
    print("heard: " + ", ".join("%s from %s" % e for e in sorted(set(heard))))


if __name__ == "__main__":
    main()
