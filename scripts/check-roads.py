#!/usr/bin/env python3
"""Fails when code in SRC/ goes around one of the roads of CONTRIBUTING.md.

Usage: check-roads.py [ROOT]   (ROOT holds SRC/; the repository by default)

Prints "<file>:<line>: <rule>: <the line>" for every bypass and a count per
rule, and exits 1 when it found any. Comments and the contents of string and
character literals never match. A rule's allow-list names the files that
implement its road; every entry says why it may do what the rule forbids.
Anywhere else one line may go around a road only with a marker comment on it
(or on a comment line right above it) that names the rule and the reason:

    // roads: allow firmware-file - the desktop settings file lies outside

A marker that names no known rule, gives no reason or covers no bypass is
reported as rule "exception".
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

# The class every screen derives from, and the names screens were given
# before the tree said what derives from it.
FORM_BASE = "Form"
FORM_NAME = re.compile(r"\w*(?:Form|Dialog|Popup|Keyboard)")

EXCEPTION_RULE = "exception"
MARKER = re.compile(r"\broads:\s*allow\b\s*(?P<rule>[\w-]*)\s*(?:[-:\u2013\u2014]+\s*)?(?P<reason>.*)")


class SourceFile:
    """One file: its path from the root, its code without comments and
    literals, and what the whole tree says about the classes in it."""

    def __init__(self, relative, code, tree):
        self.relative = relative
        self.code = code
        self.tree = tree
        self._mutexes = None

    def mutexes(self):
        """Names this file declares with a mutex, lock or weak-pointer type."""
        if self._mutexes is None:
            self._mutexes = set(MUTEX_DECLARATION.findall(self.code))
        return self._mutexes


class Check:
    """One pattern, looked for in the files of a scope. `unless` (a pattern
    matched where the match starts) or `exempt` (a function of the match and
    the file) leaves a match alone."""

    def __init__(self, pattern, scope, unless=None, exempt=None):
        self.pattern = re.compile(pattern, re.M)
        self.scope = scope
        self.unless = re.compile(unless) if unless else None
        self.exempt = exempt

    def applies_to(self, path):
        included, excluded = self.scope
        return any(fnmatch.fnmatch(path, glob) for glob in included) and not any(
            fnmatch.fnmatch(path, glob) for glob in excluded
        )

    def lines_found(self, source, line_starts):
        """Numbers of the lines of code (from 1) where the pattern is found."""
        found = set()
        for match in self.pattern.finditer(source.code):
            if self.unless and self.unless.match(source.code, match.start()):
                continue
            if self.exempt and self.exempt(match, source):
                continue
            found.add(bisect.bisect_right(line_starts, match.start()))
        return found


class Rule:
    """Checks and the files that implement the road (globs, or a function of
    the file for roads a file joins by what it contains)."""

    def __init__(self, name, checks, allowed, road_file=None):
        self.name = name
        self.checks = checks
        self.allowed = allowed
        self.road_file = road_file

    def is_allowed(self, source):
        if any(fnmatch.fnmatch(source.relative, glob) for glob in self.allowed):
            return True
        return bool(self.road_file and self.road_file(source))


MUTEX_DECLARATION = re.compile(
    r"\b(?:std::)?(?:(?:recursive_|timed_|recursive_timed_|shared_|shared_timed_)?mutex"
    r"|(?:unique|shared)_lock|weak_ptr|QMutex|QRecursiveMutex|QReadWriteLock|QMutexLocker)"
    r"(?:\s*<(?:[^<>;]|<[^<>;]*>)*>)?(?:\s*[&*]\s*|\s+)(?:const\s+)?(\w+)"
)


def not_a_model(match, source):
    """A lock()/tryLock() call on a mutex, a lock or a weak pointer."""
    return match["receiver"] in source.mutexes()


def builds_no_form(match, source):
    """A `new`/make_unique of a class that is no form."""
    name = match["built"]
    return name not in source.tree.form_classes and not FORM_NAME.fullmatch(name)


def registers_forms(source):
    """A group's registration file: it defines its register...Forms()."""
    return source.relative.endswith("Registration.cpp") and bool(
        re.search(r"\bvoid\s+register\w*Forms\s*\(\s*\)\s*\{", source.code)
    )


RULES = [
    # The model changes only inside one ModelEdit (or the tick-side guard
    # declared next to it); a raw lock is forgotten on an early return.
    Rule(
        "model-lock",
        [
            Check(r"\bModel::(?:lock|tryLock|unlock)\s*\(", EVERYWHERE),
            # Model::unlock takes the changed flag; a mutex's unlock takes nothing.
            Check(r"(?:\.|->)\s*unlock\s*\(\s*[^\s)]", EVERYWHERE),
            # The lock is static, so any record (or expression) reaches it.
            Check(
                r"(?P<receiver>\w+)\s*(?:\(\s*\)\s*)?(?:\.|->)\s*(?:lock|tryLock)\s*\(\s*\)",
                EVERYWHERE,
                exempt=not_a_model,
            ),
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
            # A context kept for later, whatever its name: a void* member or
            # variable that starts empty.
            Check(
                r"\bvoid\s*\*\s*(?:const\s+)?\w+\s*"
                r"(?:=\s*(?:nullptr|NULL|0)\s*|\{\s*(?:nullptr|NULL|0)?\s*\}\s*)?;",
                SCREENS,
            ),
            # A callback type that hands a void* back.
            Check(r"\(\s*\*\s*\w*\s*\)\s*\([^()]*\bvoid\s*\*", SCREENS),
            Check(r"\bfunction\s*<[^;>]*\([^()]*\bvoid\s*\*", SCREENS),
            # Form keys carry typed arguments.
            Check(r"\bvoid\s*\*", (["SRC/gui/FormKeys.h"], [])),
        ],
        [],
    ),
    # Forms are built by the factories their group registers, so that tests
    # substitute them and every screen is opened one way. A form is any class
    # deriving from Form (and any class named like one).
    Rule(
        "form-new",
        [
            Check(
                r"\bnew\b\s*(?:\([^()]*\)\s*)?(?:\w+::)*(?P<built>\w+)\b(?!\s*::)",
                FIRMWARE,
                exempt=builds_no_form,
            ),
            Check(
                r"\bmake_(?:unique|shared)\s*<\s*(?:\w+::)*(?P<built>\w+)\b(?!\s*::)",
                FIRMWARE,
                exempt=builds_no_form,
            ),
            Check(r"\bnewForm\w*\s*<", FIRMWARE),
        ],
        [],
        road_file=registers_forms,  # each group's factories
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
        ],
    ),
    # Firmware reaches files only through the file layer, which confines
    # paths to the working folder and saves through a temporary file. A
    # command run through a shell or a Qt class that opens a file is a file
    # access too.
    Rule(
        "firmware-file",
        [
            Check(r"(?<![\w.>])(?:std::|::)?(?:fopen|freopen|fdopen|tmpfile)\s*\(", FIRMWARE),
            Check(r"\bstd::(?:[io]?fstream|filebuf|filesystem)\b", FIRMWARE),
            Check(r"<(?:fstream|filesystem)>", FIRMWARE),
            Check(
                r"\bQ(?:File|FileInfo|Dir|DirIterator|SaveFile|Temporary\w+|Settings|LockFile"
                r"|FileSystemWatcher|StorageInfo|StandardPaths|Process|Library|PluginLoader"
                r"|Resource|Image|ImageReader|ImageWriter|Pixmap|Bitmap|Icon|Picture|Movie"
                r"|SvgRenderer|FontDatabase)\b",
                FIRMWARE,
            ),
            Check(
                r"(?<![\w.>:])(?:::)?(?:opendir|fdopendir|openat|mkdir|mkdirat|rmdir|unlinkat"
                r"|renameat2?|stat|lstat|fstatat|scandir|realpath|canonicalize_file_name"
                r"|readlink|readlinkat|symlink|chdir|getcwd|chmod|mkfifo|popen|execl|execlp"
                r"|execle|execv|execvp|execve|posix_spawnp?"
                r"|dlopen)\s*\(",
                FIRMWARE,
            ),
            # Names a class may give its own members, so only when qualified.
            Check(
                r"(?<![\w.>:])(?:std::|::)(?:open|unlink|link|truncate|access|system)\s*\(",
                FIRMWARE,
            ),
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
            Check(
                r"\b(?:system_clock|high_resolution_clock|utc_clock|tai_clock|gps_clock"
                r"|file_clock|current_zone|zoned_time)\b",
                FIRMWARE,
            ),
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


def comments(text, line_starts):
    """(line number, text) of every comment, by the line it starts on."""
    for found in TOKEN.finditer(text):
        if found["comment"]:
            inside = re.sub(r"^/[/*]|\*/$", "", found["comment"])
            yield bisect.bisect_right(line_starts, found.start()), inside


def markers(text, code, line_starts):
    """[(covered line, rule, reason, marker line)] of the exception markers. A
    marker on a line without code covers the next line."""
    lines = code.split("\n")
    covered = []
    for number, comment in comments(text, line_starts):
        found = MARKER.search(comment)
        if not found:
            continue
        target = number
        if not lines[number - 1].strip() and number < len(lines):
            target = number + 1
        covered.append((target, found["rule"], found["reason"].strip(), number))
    return covered


def form_classes(sources):
    """Every class that derives from Form, directly or through another."""
    bases = {}
    definition = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:(?!:)\s*([^{;]+)\{")
    for code in sources:
        for name, base_list in definition.findall(code):
            while re.search(r"<[^<>]*>", base_list):
                base_list = re.sub(r"<[^<>]*>", "", base_list)
            names = (re.findall(r"\w+", base.split("::")[-1]) for base in base_list.split(","))
            bases.setdefault(name, set()).update(found[-1] for found in names if found)
    forms = {FORM_BASE}
    grown = True
    while grown:
        derived = {name for name, parents in bases.items() if parents & forms} - forms
        forms |= derived
        grown = bool(derived)
    return forms


class Tree:
    """What the checks need to know about the whole tree."""

    def __init__(self, codes):
        self.form_classes = form_classes(codes)


def bypasses_in(source, line_starts):
    """(line number, rule) of every bypass in one file, markers not applied."""
    found = []
    for rule in RULES:
        if rule.is_allowed(source):
            continue
        checks = [check for check in rule.checks if check.applies_to(source.relative)]
        numbers = set().union(*(check.lines_found(source, line_starts) for check in checks))
        found += [(number, rule.name) for number in numbers]
    return found


def check_file(source, text):
    """(path, line number, rule, original line) for every bypass in one file."""
    line_starts = [0] + [found.end() for found in re.finditer("\n", source.code)]
    lines = text.split("\n")
    exceptions = markers(text, source.code, line_starts)
    allowed = {(line, rule) for line, rule, reason, _ in exceptions if reason}
    found = bypasses_in(source, line_starts)
    reported = [bypass for bypass in found if bypass not in allowed]
    reported += [
        (marker_line, EXCEPTION_RULE)
        for line, rule, reason, marker_line in exceptions
        if not reason or (line, rule) not in found
    ]
    return sorted(
        (source.relative, number, rule, lines[number - 1].strip()) for number, rule in reported
    )


def main(arguments):
    root = pathlib.Path(arguments[0]) if arguments else pathlib.Path(__file__).resolve().parents[1]
    found = (root / "SRC").rglob("*")
    paths = sorted(path for path in found if path.suffix in SOURCE_SUFFIXES and path.is_file())
    if not paths:
        print(f"check-roads: no sources under {root / 'SRC'}", file=sys.stderr)
        return 2
    texts = [path.read_text(encoding="utf-8", errors="replace") for path in paths]
    codes = [strip_comments_and_literals(text) for text in texts]
    tree = Tree(codes)
    bypasses = []
    for path, text, code in zip(paths, texts, codes):
        source = SourceFile(path.relative_to(root).as_posix(), code, tree)
        bypasses += check_file(source, text)
    for relative, number, rule, line in bypasses:
        print(f"{relative}:{number}: {rule}: {line}")
    if not bypasses:
        return 0
    print("Bypassed roads (see CONTRIBUTING.md, Guarded roads):")
    for name in [rule.name for rule in RULES] + [EXCEPTION_RULE]:
        print(f"  {name}: {sum(1 for found in bypasses if found[2] == name)}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
