#!/usr/bin/python3
"""Hears a running program over the accessibility bus, as a screen reader does.

usage: hear_program.py PID READY OUTPUT SENTINEL SECONDS
Listens to what the application with process id PID announces: names, values and the showing
state of its nodes. First it reads the application's windows and writes a line for each node
that tells of changes by itself (status bars, progress bars, live labels): its role, name,
whether it shows, and its value or live attribute; then it creates the file READY and writes a
line for each change heard (consecutive repeats once), until it hears a node's name become
SENTINEL, exit status 0. Each line reaches OUTPUT as soon as it is written, so that the
program can wait for a change to be heard before it makes the next; gives up after SECONDS,
exit status 1."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TOLD = {Atspi.Role.STATUS_BAR, Atspi.Role.PROGRESS_BAR}


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def value_of(node):
    return "%d %%" % round(Atspi.Value.get_current_value(node))


def describe(node):
    attributes = node.get_attributes() or {}
    if node.get_role() not in TOLD and "live" not in attributes:
        return None
    showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
    line = [node.get_role_name(), node.get_name() or "", "showing" if showing else "hidden"]
    if node.get_role() == Atspi.Role.PROGRESS_BAR:
        line.append(value_of(node))
    if "live" in attributes:
        line.append("live " + attributes["live"])
    return "\t".join(line)


def read(node, pid, lines, depth=0):
    # The page is another process's: its nodes are not the program's own.
    try:
        if node.get_process_id() != pid:
            return
    except GLib.Error:
        return
    described = describe(node)
    if described:
        lines.append(described)
    if depth < 14:
        for child in children(node):
            read(child, pid, lines, depth + 1)


def application(pid):
    for candidate in children(Atspi.get_desktop(0)):
        try:
            if candidate.get_process_id() == pid:
                return candidate
        except GLib.Error:
            continue
    return None


def main():
    pid, ready, output = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    sentinel, seconds = sys.argv[4], float(sys.argv[5])
    Atspi.set_timeout(2000, 15000)
    lines = []
    out = open(output, "w", encoding="utf-8")

    def write(line):
        lines.append(line)
        out.write(line + "\n")
        out.flush()

    loop = GLib.MainLoop()
    status = {"code": 1}

    def heard(event):
        try:
            source = event.source
            if source.get_process_id() != pid:
                return
            role = source.get_role_name()
            if event.type.endswith("accessible-name"):
                line = "heard\t%s\tname\t%s" % (role, event.any_data)
            elif event.type.endswith("accessible-value"):
                # The event carries no value: it is read as a screen reader reads it.
                line = "heard\t%s\tvalue\t%s" % (role, value_of(source))
            else:
                line = "heard\t%s\tshowing\t%d" % (role, event.detail1)
        except GLib.Error as error:
            line = "unreadable\t" + error.message
        if not lines or lines[-1] != line:
            write(line)
        if event.type.endswith("accessible-name") and event.any_data == sentinel:
            status["code"] = 0
            loop.quit()

    listener = Atspi.EventListener.new(heard)
    for kind in ("object:property-change:accessible-name",
                 "object:property-change:accessible-value", "object:state-changed:showing"):
        listener.register(kind)

    # Read once the listeners are known: the program hears of them before it answers.
    def start():
        found = application(pid)
        if found is None:
            return True
        read_lines = []
        for window in children(found):
            read(window, pid, read_lines)
        for line in read_lines:
            write(line)
        open(ready, "w").close()
        return False

    GLib.timeout_add(200, start)
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()
    out.close()
    return status["code"]


sys.exit(main())
