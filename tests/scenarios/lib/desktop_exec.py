#!/usr/bin/env python3
"""Prints the program a desktop entry's Exec starts, its first argument unquoted as desktop
environments do: the value's own escapes first, then the argument's double quotes."""
import re
import sys


def unescape_value(value):
    """A string's escapes; any other backslash makes the value unreadable, as for GLib."""
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}

    def one(match):
        if match.group(1) not in escapes:
            sys.exit(f"an invalid escape \\{match.group(1)} in Exec")
        return escapes[match.group(1)]

    return re.sub(r"\\(.)", one, value)


def first_argument(command):
    if not command.startswith('"'):
        return command.split(" ", 1)[0].replace("%%", "%")
    out, i = [], 1
    while i < len(command) and command[i] != '"':
        if command[i] == "\\" and i + 1 < len(command) and command[i + 1] in '"`$\\':
            i += 1
        out.append(command[i])
        i += 1
    if i == len(command):
        sys.exit("an unclosed quote in Exec")
    return "".join(out).replace("%%", "%")


def main():
    in_entry = False
    for line in open(sys.argv[1], encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("["):
            in_entry = line == "[Desktop Entry]"
        elif in_entry and line.startswith("Exec="):
            print(first_argument(unescape_value(line[len("Exec="):])))
            return
    sys.exit("no Exec in [Desktop Entry]")


if __name__ == "__main__":
    main()
