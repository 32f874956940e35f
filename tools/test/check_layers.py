#!/usr/bin/env python3
"""Checks that the program's includes follow its libraries' directions.

    tools/test/check_layers.py [CHECKOUT]

Reads the libraries from cmake/layers.cmake (each tamsel_layer: its folder,
the libraries it may use, its files) and the programs' own sources from the
add_executable lines of CMakeLists.txt. Fails, naming file and line, when

  - a library's DEPENDS make a circle;
  - a source file or header of the program belongs to no library or program;
  - a file includes a header of a library its own may not use.

A library may use itself and what its DEPENDS give, and what theirs give.
Programs may include anything. ./test.sh runs this through tools/test/lint.sh.
"""
import os
import re
import sys

KEYWORDS = ("DIR", "DEPENDS", "SOURCES", "HEADERS", "WEB_SOURCES", "DESKTOP_SOURCES",
            "WINDOWS_SOURCES")
SOURCE_ROOTS = (".", "tamsel_54")
SUFFIXES = (".h", ".cpp", ".c")


def read_layers(path):
    text = re.sub(r"#[^\n]*", "", open(path, encoding="utf-8").read())
    layers = {}
    for match in re.finditer(r"^tamsel_layer\(([^)]*)\)", text, re.M):
        words = match.group(1).split()
        name, fields, key = words[0], {k: [] for k in KEYWORDS}, None
        for word in words[1:]:
            if word in KEYWORDS:
                key = word
            elif key is not None:
                fields[key].append(word)
        layers[name] = {
            "dir": os.path.normpath(fields["DIR"][0]),
            "depends": fields["DEPENDS"],
            "files": [f for k in KEYWORDS[2:] for f in fields[k]],
        }
    return layers


def read_programs(path):
    text = open(path, encoding="utf-8").read()
    files = set()
    for match in re.finditer(r"add_executable\(\w+([^)]*)\)", text):
        files.update(os.path.normpath(w) for w in match.group(1).split() if w.endswith(SUFFIXES))
    return files


def find_circle(layers):
    state = {}

    def visit(name, trail):
        state[name] = "open"
        for dep in layers[name]["depends"]:
            if dep not in layers:
                raise SystemExit(f"check_layers: {name} depends on {dep}, which is no library")
            if state.get(dep) == "open":
                return trail + [name, dep]
            if dep not in state:
                found = visit(dep, trail + [name])
                if found:
                    return found
        state[name] = "done"
        return None

    for name in layers:
        if name not in state:
            found = visit(name, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def reachable(layers, name):
    seen, todo = {name}, [name]
    while todo:
        for dep in layers[todo.pop()]["depends"]:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def project_files(root):
    for top in SOURCE_ROOTS:
        base = os.path.join(root, top)
        if top == ".":
            names = [os.path.join(top, n) for n in os.listdir(base)]
            yield from (os.path.normpath(n) for n in names
                        if n.endswith(SUFFIXES) and os.path.isfile(os.path.join(root, n)))
            continue
        for folder, dirs, files in os.walk(base):
            dirs[:] = [d for d in dirs if d not in ("vendor", "assets")]
            for n in files:
                if n.endswith(SUFFIXES):
                    yield os.path.normpath(os.path.relpath(os.path.join(folder, n), root))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    layers = read_layers(os.path.join(root, "cmake", "layers.cmake"))
    programs = read_programs(os.path.join(root, "CMakeLists.txt"))
    problems = []

    circle = find_circle(layers)
    if circle:
        problems.append("the libraries make a circle: " + " -> ".join(circle))

    shared = {}
    for name, layer in layers.items():
        shared.setdefault(layer["dir"], []).append(name)
    owner = {}
    for name, layer in layers.items():
        for f in layer["files"]:
            owner[os.path.normpath(os.path.join(layer["dir"], f))] = name
    files = sorted(project_files(root))
    for f in files:
        if f in owner or f in programs:
            continue
        holders = shared.get(os.path.dirname(f) or ".", [])
        if len(holders) == 1:
            owner[f] = holders[0]
        else:
            problems.append(f"{f}: no library holds it (name it in cmake/layers.cmake)")

    by_header = {os.path.basename(f): f for f in files if f.endswith(".h")}
    allowed = {name: reachable(layers, name) for name in layers}
    for f in files:
        mine = owner.get(f)
        if mine is None:
            continue
        for number, line in enumerate(open(os.path.join(root, f), encoding="utf-8"), 1):
            match = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not match:
                continue
            header = by_header.get(os.path.basename(match.group(1)))
            theirs = owner.get(header)
            if theirs is None or theirs in allowed[mine]:
                continue
            problems.append(f"{f}:{number}: includes {match.group(1)} of {theirs}, "
                            f"which {mine} may not use")
    for problem in problems:
        print(f"check_layers: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"== Layers: {len(layers)} libraries, {len(files)} files, every include in its direction")
    return 0


if __name__ == "__main__":
    sys.exit(main())
