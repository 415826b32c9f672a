#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The folders of src/ are layers: a file may include headers of its own folder and of the
folders below it, never of one above. From the bottom up:

    ports   the ports (AppContext and its interfaces), settings, form names, titles
    data    connections, engines, statements, schema, failure modes, date texts
    net     gateways, OLT pages, browser view adapter
    ui      the screen base, grids, export, message boxes, keys
    screens the working windows
    app, admin, webengine   the programs and the browser module, on top; none includes another

Usage: check_layers.py SRC_DIR. Prints every include that runs upward and exits 1 if any.
"""
import pathlib
import re
import sys

LEVEL = {"ports": 0, "data": 1, "net": 2, "ui": 3, "screens": 4, "app": 5, "admin": 5, "webengine": 5}
TOP = {"app", "admin", "webengine"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer(relative: pathlib.PurePath) -> str:
    return relative.parts[0]


def upward(src: pathlib.Path, path: pathlib.Path, target: str) -> str:
    """Why the include of target from path runs upward, or empty text when it does not."""
    here = path.relative_to(src)
    there = pathlib.PurePosixPath(target)
    if len(there.parts) < 2 or there.parts[0] not in LEVEL:
        return ""  # a generated or outside header (ui_Form.h, Qt, libraries)
    mine, theirs = layer(here), layer(there)
    if mine == theirs:
        return ""
    if mine in TOP and theirs in TOP:
        return f"{mine} includes {theirs}"
    if LEVEL[theirs] > LEVEL[mine]:
        return f"{mine} includes the higher layer {theirs}"
    return ""


def main() -> int:
    src = pathlib.Path(sys.argv[1]).resolve()
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"} or layer(path.relative_to(src)) not in LEVEL:
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            why = upward(src, path, target)
            if why:
                problems.append(f"{path.relative_to(src)}: #include \"{target}\": {why}")
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} include(s) run upward")
        return 1
    print("every include runs downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
