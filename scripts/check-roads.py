#!/usr/bin/env python3
"""Fails when code in SRC/ goes around one of the roads of CONTRIBUTING.md.

Usage: check-roads.py [ROOT]   (ROOT holds SRC/; the repository by default)

Prints "<file>:<line>: <rule>: <the line>" for every bypass and a count per
rule, and exits 1 when it found any. Comments and the contents of string and
character literals never match. A rule's allow-list names the files that
implement its road; every entry says why it may do what the rule forbids.
"""

import bisect
import fnmatch
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp"}

# The desktop program (Qt widgets, files the user picks, the real clock) is
# not firmware; everything else in SRC is.
DESKTOP = ["SRC/host/*", "SRC/tools/*"]
FIRMWARE = (["SRC/*"], DESKTOP)
EVERYWHERE = (["SRC/*"], [])
# Code that builds screens and their widgets.
SCREENS = (["SRC/gui/*", "SRC/mainmenu/*", "SRC/lua/*", "SRC/devices/explorer/*"], [])
# The model's members are defined throughout SRC/model: there an unqualified
# lock()/unlock(n) call is the model's own.
MODEL_MEMBERS = (["SRC/model/*"], [])


class Check:
    """One pattern, looked for in the files of a scope."""

    def __init__(self, pattern, scope, unless=None):
        self.pattern = re.compile(pattern, re.M)
        self.scope = scope
        self.unless = re.compile(unless) if unless else None

    def applies_to(self, path):
        included, excluded = self.scope
        return any(fnmatch.fnmatch(path, glob) for glob in included) and not any(
            fnmatch.fnmatch(path, glob) for glob in excluded
        )

    def lines_found(self, code, line_starts):
        """Numbers of the lines of code (from 1) where the pattern is found."""
        found = set()
        for match in self.pattern.finditer(code):
            if not self.unless or not self.unless.match(code, match.start()):
                found.add(bisect.bisect_right(line_starts, match.start()))
        return found


class Rule:
    def __init__(self, name, checks, allowed):
        self.name = name
        self.checks = checks
        self.allowed = allowed

    def is_allowed(self, path):
        return any(fnmatch.fnmatch(path, glob) for glob in self.allowed)


RULES = [
    # The model changes only inside one ModelEdit (or the tick-side guard
    # declared next to it); a raw lock is forgotten on an early return.
    Rule(
        "model-lock",
        [
            Check(r"\bModel::(?:lock|tryLock|unlock)\s*\(", EVERYWHERE),
            # Model::unlock takes the changed flag; a mutex's unlock takes nothing.
            Check(r"(?:\.|->)\s*unlock\s*\(\s*[^\s)]", EVERYWHERE),
            Check(r"\b\w*[Mm]odel(?:_|\(\))?\s*(?:\.|->)\s*(?:lock|tryLock)\s*\(", EVERYWHERE),
            Check(r"(?:^|[=(!,;{]|\breturn)[ \t]*(?:lock|tryLock|unlock)[ \t]*\(", MODEL_MEMBERS),
        ],
        [
            "SRC/model/record/ModelLock*",  # the lock itself
            "SRC/model/record/ModelEdit*",  # ModelEdit, also the tick's
        ],
    ),
    # Widgets notify through typed handlers (notifyHandler, lambdas); a void*
    # context is cast back blindly and outlives the screen it points to.
    Rule(
        "void-notification",
        [
            Check(r"\b(?:notifyCallback|notifyContext|actionContext|paintContext)\b", SCREENS),
            Check(r"\bvoid\s*\*\s*\w*\s*,\s*FormComponent\s*\*", SCREENS),
            Check(r"\bvoid\s*\*\s*\w*\s*,\s*Canvas\s*&", SCREENS),
            # An action with one void* argument: a function, lambda or pointer type.
            Check(
                r"[\w\])](?<!sizeof)(?<!alignof)\s*\(\s*(?:const\s+)?void\s*\*\s*\w*\s*\)",
                SCREENS,
            ),
            Check(r"\bPaintbox\s*\([^);]*\bvoid\s*\*", SCREENS),
            # Form keys carry typed arguments.
            Check(r"\bvoid\s*\*", (["SRC/gui/FormKeys.h"], [])),
        ],
        [],
    ),
    # Forms are built by the factories their group registers, so that tests
    # substitute them and every screen is opened one way.
    Rule(
        "form-new",
        [
            Check(
                r"(?:\bnew\s+|\bmake_unique\s*<\s*)(?:\w+::)*"
                r"\w*(?:Form|Dialog|Popup|Keyboard)\b(?!\s*::)",
                FIRMWARE,
            ),
        ],
        [
            "SRC/*Registration.cpp",  # each group's factories
            "SRC/gui/FormFactory.h",  # newForm<...>, the factory they use
        ],
    ),
    # Every question goes through askYesNo, so tests answer it in one place.
    Rule(
        "message-box",
        [
            Check(r"\bMessageBoxForm\s*(?:\w+\s*)?[({]", FIRMWARE),
            Check(r"\bform_key::MessageBox\b", FIRMWARE),
            Check(r"\bcreateMessageBox\s*\(", FIRMWARE),
        ],
        [
            "SRC/gui/dialogs/MessageBoxForm.*",  # the box itself
            "SRC/gui/dialogs/DialogRegistration.cpp",  # its factory
            "SRC/gui/LoopServices.*",  # the loop's box, which tests substitute
            "SRC/gui/dialogs/YesNoQuestion.cpp",  # the question helper
            # The loop's own low-signal warning, pushed with pushPopup.
            "SRC/gui/ScreenChecks.cpp",
            # Lua's form.question: timeout, OK-only box and key delay.
            "SRC/lua/LuaFormLibrary.cpp",
        ],
    ),
    # Firmware reaches files only through the file layer, which confines
    # paths to the working folder and saves through a temporary file.
    Rule(
        "firmware-file",
        [
            Check(r"(?<![\w.>])(?:std::|::)?(?:fopen|freopen|fdopen|tmpfile)\s*\(", FIRMWARE),
            Check(r"\bstd::(?:[io]?fstream|filebuf|filesystem)\b", FIRMWARE),
            Check(r"<(?:fstream|filesystem)>", FIRMWARE),
            Check(r"\bQ(?:File|FileInfo|Dir|DirIterator|SaveFile|Temporary\w+)\b", FIRMWARE),
            Check(
                r"(?<![\w.>:])(?:::)?(?:opendir|fdopendir|openat|mkdir|mkdirat|rmdir|unlinkat"
                r"|renameat2?|stat|lstat|fstatat|scandir)\s*\(",
                FIRMWARE,
            ),
            Check(r"(?<![\w.>:])::(?:open|unlink)\s*\(", FIRMWARE),
            Check(r"(?<![\w.>:])open\s*\([^;]*\bO_[A-Z]+", FIRMWARE),
            # remove/rename of a file; std::remove(first, last, value) is an algorithm.
            Check(
                r"(?<![\w.>:])(?:std::|::)?(?:remove|rename)\s*\(",
                FIRMWARE,
                unless=r"[^;\n]*begin\s*\(",
            ),
        ],
        [
            "SRC/platform/FileLayer*",  # the layer
            "SRC/platform/BeneathOpen*",  # its walk from the working folder
            "SRC/platform/FileSave*",  # its temporary-file saves
            "SRC/platform/HostPath*",  # its host path resolution
        ],
    ),
    # Firmware takes the time from the loop's clock, which tests set. Elapsed
    # time (steady_clock, e.g. the Lua CPU budget) is not a wall clock and a
    # stored time stamp may be converted (gmtime_r), so neither is checked.
    Rule(
        "wall-clock",
        [
            Check(r"\brtcSeconds\b", FIRMWARE),
            Check(
                r"(?:\bstd::|(?<![\w.>:]))(?:::)?time\s*\(\s*(?:nullptr|NULL|0|&\s*\w+)?\s*\)",
                FIRMWARE,
            ),
            Check(r"\b(?:system_clock|high_resolution_clock)\b", FIRMWARE),
            Check(
                r"\b(?:gettimeofday|clock_gettime|localtime(?:_r|_s)?|ftime|timespec_get)\s*\(",
                FIRMWARE,
            ),
            Check(r"\bQDateTime\b|\bQTime::currentTime\b|\bQDate::currentDate\b", FIRMWARE),
        ],
        [
            "SRC/platform/Clock*",  # the emulated real-time clock
            "SRC/gui/LoopClock*",  # the loop's clock on the host
        ],
    ),
    # The file layer and confinePath decide which paths are allowed.
    Rule(
        "path-check",
        [Check(r"\b(?:isConfinedName|isWorkingFolderPath)\s*\(", EVERYWHERE)],
        ["SRC/platform/*"],  # the file layer and confinePath
    ),
]

# Comments, literals, and the numbers and names that could look like them
# (1'000, u8R), tried in this order at each position.
TOKEN = re.compile(
    r"""(?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
    |(?P<raw>(?:u8|[uUL])?R"(?P<delimiter>[^()\\\s]{0,16})\()
     (?P<rawbody>.*?(?=\)(?P=delimiter)"|\Z))
    |(?P<number>\.?\d(?:[\w.]|'(?=\w)|[eEpP][+-])*)
    |(?P<name>[A-Za-z_]\w*)
    |(?P<quote>["'])(?P<body>(?:\\.|(?!(?P=quote))[^\\\n])*)(?P<close>(?P=quote)?)""",
    re.S | re.X,
)


def blank(text):
    return re.sub(r"[^\n]", " ", text)


def blank_token(found):
    if found["comment"]:
        return blank(found["comment"])
    if found["raw"]:
        return found["raw"] + blank(found["rawbody"])
    if found["quote"]:
        return found["quote"] + blank(found["body"]) + found["close"]
    return found[0]


def strip_comments_and_literals(text):
    """The code with comments and literal contents blanked; lines keep their numbers."""
    return TOKEN.sub(blank_token, text)


def check_file(root, path):
    """(path, line number, rule, original line) for every bypass in one file."""
    relative = path.relative_to(root).as_posix()
    rules = [rule for rule in RULES if not rule.is_allowed(relative)]
    checks = [(rule, [c for c in rule.checks if c.applies_to(relative)]) for rule in rules]
    checks = [(rule, found) for rule, found in checks if found]
    if not checks:
        return []
    text = path.read_text(encoding="utf-8", errors="replace")
    code = strip_comments_and_literals(text)
    line_starts = [0] + [found.end() for found in re.finditer("\n", code)]
    lines = text.split("\n")
    bypasses = []
    for rule, rule_checks in checks:
        numbers = set().union(*(check.lines_found(code, line_starts) for check in rule_checks))
        bypasses += [(relative, n, rule.name, lines[n - 1].strip()) for n in numbers]
    return sorted(bypasses, key=lambda found: found[1])


def main(arguments):
    root = pathlib.Path(arguments[0]) if arguments else pathlib.Path(__file__).resolve().parents[1]
    found = (root / "SRC").rglob("*")
    sources = sorted(path for path in found if path.suffix in SOURCE_SUFFIXES and path.is_file())
    if not sources:
        print(f"check-roads: no sources under {root / 'SRC'}", file=sys.stderr)
        return 2
    bypasses = [found for path in sources for found in check_file(root, path)]
    for relative, number, rule, line in bypasses:
        print(f"{relative}:{number}: {rule}: {line}")
    if not bypasses:
        return 0
    print("Bypassed roads (see CONTRIBUTING.md, Guarded roads):")
    for rule in RULES:
        print(f"  {rule.name}: {sum(1 for found in bypasses if found[2] == rule.name)}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
