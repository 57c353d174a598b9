#!/usr/bin/python3
"""Reads a window of a running program over the accessibility bus, as a screen reader does.

usage: read_window_tree.py PID WINDOW OUTPUT SECONDS
Finds the application with process id PID on the AT-SPI desktop and its window named WINDOW,
and writes one line for the window and each node inside it, depth first: its role name, a tab
and its name. Panels and fillers, which only group, are left out. Gives up after SECONDS, exit
status 1."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

GROUPING = {Atspi.Role.PANEL, Atspi.Role.FILLER}


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def window(pid, name):
    for application in children(Atspi.get_desktop(0)):
        # Other processes on the bus (the engine's page processes) may be too busy to answer:
        # each is asked on its own, briefly.
        try:
            if application.get_process_id() != pid:
                continue
        except gi.repository.GLib.Error:
            continue
        for top in children(application):
            if top.get_name() == name:
                return top
    return None


def tree(node, lines, depth=0):
    if node.get_role() not in GROUPING:
        lines.append(node.get_role_name() + "\t" + (node.get_name() or ""))
    if depth < 12:
        for child in children(node):
            tree(child, lines, depth + 1)


def main():
    pid, name, output, seconds = int(sys.argv[1]), sys.argv[2], sys.argv[3], float(sys.argv[4])
    deadline = time.monotonic() + seconds
    Atspi.set_timeout(2000, 15000)
    while True:
        try:
            top = window(pid, name)
            if top is not None:
                lines = []
                tree(top, lines)
                with open(output, "wb") as out:
                    out.write(("\n".join(lines) + "\n").encode("utf-8"))
                return 0
        except gi.repository.GLib.Error as error:
            print("not yet:", error.message, file=sys.stderr)
        if time.monotonic() > deadline:
            print("no window named", name, file=sys.stderr)
            return 1
        time.sleep(0.2)


sys.exit(main())
