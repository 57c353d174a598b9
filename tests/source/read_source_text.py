#!/usr/bin/python3
"""Reads the text of the "View Source" window of a running program over the accessibility bus.

usage: read_source_text.py PID OUTPUT SECONDS
Finds the application with process id PID on the AT-SPI desktop, its frame named
"View Source" and the text node inside it, and writes that node's whole text, as UTF-8, to
OUTPUT. Gives up after SECONDS, exit status 1."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def find_text(node, depth=0):
    if node.get_role() == Atspi.Role.TEXT and "Text" in node.get_interfaces():
        return node
    if depth > 12:
        return None
    for child in children(node):
        found = find_text(child, depth + 1)
        if found is not None:
            return found
    return None


def source_text(pid):
    desktop = Atspi.get_desktop(0)
    for application in children(desktop):
        if application.get_process_id() != pid:
            continue
        for frame in children(application):
            if frame.get_role() == Atspi.Role.FRAME and frame.get_name() == "View Source":
                return find_text(frame)
    return None


def main():
    pid, output, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + seconds
    while True:
        try:
            node = source_text(pid)
            if node is not None:
                text = Atspi.Text.get_text(node, 0, -1)
                with open(output, "wb") as out:
                    out.write(text.encode("utf-8"))
                return 0
        except gi.repository.GLib.Error as error:
            print("not yet:", error.message, file=sys.stderr)
        if time.monotonic() > deadline:
            print("no text node in a \"View Source\" window", file=sys.stderr)
            return 1
        time.sleep(0.2)


sys.exit(main())
