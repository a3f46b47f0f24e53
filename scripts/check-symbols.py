#!/usr/bin/env python3
"""Fails when an object file of the firmware calls what only a road's own files
may call: files, directories, processes, dynamic loading, the wall clock and Qt.

Usage: check-symbols.py BUILD [--program TARGET] [--desktop PATTERN]
                              [--root ROOT] [--deps FOLDER]

BUILD is a finished Ninja build. The firmware is everything the program
(TARGET, `rc-emulator` by default) links: the objects of every library on its
link line and of the libraries those are built from, found in the build's
graph, but the objects of the desktop's own targets (PATTERN, a regular
expression on target names). Each is read with `nm -u`: what it calls is exact
there, whatever the source spelled (aliases, `using`, templates, function
pointers, macros, symbol versions).

Prints "<source>: <rule>: <symbol> [<object>]" for every symbol a file may not
use and exits 1 when it found any. A source is named from ROOT ("SRC/..."),
from the fetched sources' FOLDER ("lua5.3/src/lapi.c") or, when the build
generated it, from BUILD ("<build>/SRC/gui/PinyinTable.cpp"). The objects of a
fetched package with a list in symbol_roads.PACKAGES may call only what the
list names; every other object takes the rules of symbol_roads.RULES.
"""

import argparse
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from symbol_roads import PACKAGES, RULES  # noqa: E402

PROGRAM = "rc-emulator"
# The desktop program's own targets and the resource objects qt_add_resources
# makes for them.
DESKTOP = r"(?:rc-emulator|host|tools)(?:_resources_\d+)?"
GENERATED = "<build>/"
# Objects per nm call, nm calls at a time, nodes per ninja query.
NM_BATCH = 50
NM_JOBS = 4
QUERY_BATCH = 200
# A CMake object lies in CMakeFiles/<target>.dir of its target's folder.
OBJECT_TARGET = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")
VERSION = re.compile(r"@@?[\w.]+$")


class Unit:
    """One object of the firmware: the name of its source, the object, the
    fetched package with a list it belongs to, and whether the source is a
    link to another file."""

    def __init__(self, name, obj, package, linked):
        self.name = name
        self.obj = obj
        self.package = package
        self.linked = linked


def fail(message):
    print(f"check-symbols: {message}", file=sys.stderr)
    sys.exit(2)


def ninja_query(build, nodes):
    """{node: (rule, [explicit input], [implicit input])} from `ninja -t
    query`; a node no rule builds (a source, a system library) has rule None."""
    found = {}
    for start in range(0, len(nodes), QUERY_BATCH):
        command = ["ninja", "-t", "query", *nodes[start : start + QUERY_BATCH]]
        done = subprocess.run(command, cwd=build, capture_output=True, text=True, check=False)
        if done.returncode:
            fail(f"ninja query failed: {done.stderr.strip() or done.stdout.strip()}")
        node, section = None, None
        for line in done.stdout.splitlines():
            if not line.startswith(" "):
                node, section = line[:-1], None
                found[node] = (None, [], [])
            elif line.startswith("  input: "):
                section = "input"
                found[node] = (line.split(": ", 1)[1], [], [])
            elif not line.startswith("    "):
                section = None
            elif section == "input" and not line.startswith("    || "):
                rule, explicit, implicit = found[node]
                if line.startswith("    | "):
                    implicit.append(line[6:])
                else:
                    explicit.append(line[4:])
    return found


def linked_inputs(build, program):
    """({object: source} of everything the program links, and [library] of the
    libraries the build does not make). Phony targets lead to their files;
    a library the build links is followed to its own inputs."""
    objects, libraries = {}, []
    pending, seen = [program], {program}
    while pending:
        queried = ninja_query(build, pending)
        pending = []
        for node, (rule, explicit, implicit) in queried.items():
            if rule is None:
                libraries.append(node)
                continue
            if "_COMPILER__" in rule:
                objects[node] = explicit[0]
                continue
            if rule != "phony" and "_LINKER__" not in rule:
                fail(f"{node} is linked but made by rule {rule}: cannot tell what it holds")
            for found in explicit + implicit:
                if found not in seen:
                    seen.add(found)
                    pending.append(found)
    return objects, libraries


def inside(path, folder):
    try:
        return path.relative_to(folder).as_posix()
    except ValueError:
        return None


def real(path):
    """The path with its folders resolved, the file itself kept: a source
    that is a link keeps the name the build compiled it by."""
    return pathlib.Path(os.path.realpath(path.parent)) / path.name


def package_of(name):
    """The fetched package a source belongs to ("lua5.3/src/lapi.c" -> "lua5.3")."""
    return name.split("/", 1)[0]


def firmware_units(build, objects, desktop, deps, root):
    """[Unit] of the firmware objects, the desktop's left out. A source is
    named from the fetched sources, from the build (generated) or from the
    root, in that order, else by its whole path."""
    units = []
    for obj, source in sorted(objects.items()):
        target = OBJECT_TARGET.search(obj)
        if target and desktop.fullmatch(target[1]):
            continue
        path = real(build / source)
        name = inside(path, deps)
        package = name and PACKAGES.get(package_of(name))
        if name is None:
            generated = inside(path, build)
            name = GENERATED + generated if generated else inside(path, root) or path.as_posix()
        units.append(Unit(name, real(build / obj), package, (build / source).is_symlink()))
    return units


def nm_symbols(paths, *options):
    """{path: [symbol]}: demangled and without versions, as nm lists them."""

    def run_nm(batch):
        command = ["nm", *options, "--demangle", "--print-file-name", *batch]
        return subprocess.run(command, capture_output=True, text=True, check=False)

    batches = [paths[start : start + NM_BATCH] for start in range(0, len(paths), NM_BATCH)]
    with concurrent.futures.ThreadPoolExecutor(NM_JOBS) as pool:
        runs = list(pool.map(run_nm, batches))
    found = {}
    for done in runs:
        if done.returncode:
            fail(f"nm failed: {done.stderr.strip()}")
        for line in done.stdout.splitlines():
            where, _, rest = line.partition(":")
            parts = rest.split(None, 1 if "--undefined-only" in options else 2)
            if parts:
                found.setdefault(where, []).append(VERSION.sub("", parts[-1]))
    return found


def cached(build, name):
    found = re.search(rf"^{name}:\w+=(.*)$", (build / "CMakeCache.txt").read_text(), re.M)
    return found[1] if found else None


def c_library(build):
    """The C library the build's compiler links."""
    compiler = cached(build, "CMAKE_C_COMPILER") or "cc"
    done = subprocess.run(
        [compiler, "-print-file-name=libc.so.6"], capture_output=True, text=True, check=False
    )
    path = pathlib.Path(done.stdout.strip())
    if done.returncode or not path.is_absolute() or not path.exists():
        fail(f"{compiler} names no C library")
    return str(path)


def aliases(library):
    """{name: {every name at one of its addresses}} of a library's functions."""
    listed = subprocess.run(
        ["nm", "-D", "--defined-only", library], capture_output=True, text=True, check=True
    )
    at, of = {}, {}
    for line in listed.stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            name = VERSION.sub("", parts[2])
            at.setdefault(parts[0], set()).add(name)
            of.setdefault(name, set()).add(parts[0])
    return {name: set().union(*(at[address] for address in of[name])) for name in of}


def complete_rules(build, libraries):
    """Adds to each rule the C library's other names of what it forbids and
    the symbols of the linked libraries it forbids."""
    names = aliases(c_library(build))
    defined = {}
    for rule in RULES:
        for name, same in names.items():
            if rule.pattern and rule.pattern.search(name):
                rule.added |= same
        if not rule.libraries:
            continue
        chosen = [path for path in libraries if rule.libraries.search(pathlib.Path(path).name)]
        missing = [path for path in chosen if path not in defined]
        if missing:
            defined.update(nm_symbols(missing, "-D", "--defined-only"))
        for path in chosen:
            rule.added.update(defined.get(path, []))


def check_firmware(units, symbols):
    reports = []
    for unit in units:
        for symbol in symbols.get(str(unit.obj), []):
            reports += [
                (unit.name, rule.name, symbol, unit.obj)
                for rule in RULES
                if rule.forbids(unit.name, symbol, unit.linked)
            ]
    return reports


def check_packages(units, symbols, defined):
    """Reports of package objects calling what their package's list does not name."""
    own = {}
    for unit in units:
        own.setdefault(unit.package.name, set()).update(defined.get(str(unit.obj), []))
    reports = []
    for unit in units:
        package = unit.package
        reachable = own[package.name].union(*(own.get(used, set()) for used in package.uses))
        for symbol in symbols.get(str(unit.obj), []):
            if symbol not in reachable and not package.allows(unit.name, symbol):
                reports.append((unit.name, "fetched-" + package.name, symbol, unit.obj))
    return reports


def arguments(given):
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--program", default=PROGRAM)
    parser.add_argument("--desktop", default=DESKTOP)
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).parents[1])
    parser.add_argument("--deps", type=pathlib.Path)
    return parser.parse_args(given)


def main(given):
    options = arguments(given)
    build = pathlib.Path(os.path.realpath(options.build))
    if not (build / "build.ninja").exists():
        fail(f"no Ninja build in {build}")
    deps = options.deps or cached(build, "RCE_DEPS_DIR") or options.root / "build-deps"
    objects, libraries = linked_inputs(build, options.program)
    units = firmware_units(
        build,
        objects,
        re.compile(options.desktop),
        pathlib.Path(os.path.realpath(deps)),
        pathlib.Path(os.path.realpath(options.root)),
    )
    if not units:
        fail(f"{options.program} links no firmware objects in {build}")
    missing = [unit.obj for unit in units if not unit.obj.exists()]
    if missing:
        fail(f"not built: {missing[0]} (build first)")
    fetched = [unit for unit in units if unit.package]
    firmware = [unit for unit in units if not unit.package]
    complete_rules(build, libraries)
    symbols = nm_symbols([str(unit.obj) for unit in units], "--undefined-only")
    defined = nm_symbols([str(unit.obj) for unit in fetched], "--defined-only")
    reports = check_firmware(firmware, symbols) + check_packages(fetched, symbols, defined)
    for name, rule, symbol, obj in sorted(reports):
        print(f"{name}: {rule}: {symbol} [{inside(obj, build) or obj}]")
    if not reports:
        return 0
    print("Calls outside their roads (see CONTRIBUTING.md, Guarded roads).")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
