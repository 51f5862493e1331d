#!/usr/bin/python3
# Prints what a screen reader finds in the running app's window, one line per element: its role, its name
# and, for text fields, the text in it. The package test reads it as a user would read the screen, since
# the installed program carries no test hook.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, depth, out):
    if node is None or depth > 60:
        return
    try:
        role = node.get_role_name()
        name = node.get_name() or ""
        text = ""
        iface = node.get_text_iface()
        if iface is not None and role in ("entry", "text", "search box", "password text"):
            text = Atspi.Text.get_text(iface, 0, Atspi.Text.get_character_count(iface))
        if name or text:
            out.append(f"{role}\t{name}\t{text}")
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), depth + 1, out)
    except gi.repository.GLib.Error:
        return


def main():
    app_name = sys.argv[1] if len(sys.argv) > 1 else "tavrelin"
    desktop = Atspi.get_desktop(0)
    out = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == app_name:
            walk(app, 0, out)
    print("\n".join(out))


main()
