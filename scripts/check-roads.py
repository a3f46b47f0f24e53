#!/usr/bin/env python3
"""Fails when code in SRC/ goes around one of the roads of CONTRIBUTING.md.

Usage: check-roads.py [ROOT]   (ROOT holds SRC/; the repository by default)

Prints "<file>:<line>: <rule>: <the line>" for every bypass and a count per
rule, and exits 1 when it found any. Comments and the contents of string and
character literals never match. Included `.inl` files and sources the build
configures (`.cpp.in`) are code too. A rule's allow-list names the files that
implement its road, each exactly, or the one use (`Use`) a file with another
job may make; every entry says why it may do what the rule forbids. Anywhere
else one use may go around a road only with a marker comment on its line (or
on a comment line right above it) that names the rule and the reason in a few
words:

    // roads: allow firmware-file - the desktop settings file lies outside

A marker covers one use of its rule. A marker that names no known rule, gives
a reason of fewer than three words or covers no bypass is reported as rule
"exception".

What a file calls (files, processes, the wall clock) is checked exactly on
the objects after the build (scripts/check-symbols.py); the patterns here keep
what symbols cannot show.
"""

import bisect
import collections
import fnmatch
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tpp"}
# What the build configures into a source (TextId.h.in).
CONFIGURED = ".in"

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

# The class every screen derives from.
FORM_BASE = "Form"

EXCEPTION_RULE = "exception"
# Words a marker's reason needs at least.
REASON_WORDS = 3
MARKER = re.compile(r"\broads:\s*allow\b\s*(?P<rule>[\w-]*)\s*(?:[-:\u2013\u2014]+\s*)?(?P<reason>.*)")


class SourceFile:
    """One file: its path from the root, its code without comments and
    literals, and what the whole tree says about the classes in it."""

    def __init__(self, relative, code, tree):
        self.relative = relative
        self.code = code
        self.tree = tree
        self._mutexes = None
        self._form_templates = None

    def mutexes(self):
        """Names this file declares with a mutex, lock or weak-pointer type."""
        if self._mutexes is None:
            self._mutexes = set(MUTEX_DECLARATION.findall(self.code))
        return self._mutexes

    def form_templates(self):
        """[(body start, body end, parameter names)] of the templates whose
        declaration names a form (a return type, a constraint)."""
        if self._form_templates is None:
            self._form_templates = []
            for found in TEMPLATE_HEAD.finditer(self.code):
                signature = set(re.findall(r"\w+", found["signature"]))
                if signature & self.tree.form_classes:
                    parameters = set(TEMPLATE_PARAMETER.findall(found["parameters"]))
                    end = block_end(self.code, found.end() - 1)
                    self._form_templates.append((found.end(), end, parameters))
        return self._form_templates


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

    def spans_found(self, source):
        """(start, end) of every use of the pattern in the code."""
        for match in self.pattern.finditer(source.code):
            if self.unless and self.unless.match(source.code, match.start()):
                continue
            if self.exempt and self.exempt(match, source):
                continue
            yield match.span()


class Use:
    """The one use a file with another job may make of what a rule forbids:
    a match of the rule that `pattern` matches where it starts."""

    def __init__(self, path, pattern):
        self.path = path
        self.pattern = re.compile(pattern)


class Rule:
    """Checks and what implements the road: files (paths), the uses of files
    with another job (`Use`), or a function of the file for roads a file
    joins by what it contains."""

    def __init__(self, name, checks, allowed, road_file=None):
        self.name = name
        self.checks = checks
        self.allowed = {entry for entry in allowed if isinstance(entry, str)}
        self.uses = [entry for entry in allowed if isinstance(entry, Use)]
        self.road_file = road_file

    def is_allowed(self, source):
        if source.relative in self.allowed:
            return True
        return bool(self.road_file and self.road_file(source))

    def allows_use(self, source, start):
        return any(
            use.path == source.relative and use.pattern.match(source.code, start)
            for use in self.uses
        )


MUTEX_DECLARATION = re.compile(
    r"\b(?:std::)?(?:(?:recursive_|timed_|recursive_timed_|shared_|shared_timed_)?mutex"
    r"|(?:unique|shared)_lock|weak_ptr|QMutex|QRecursiveMutex|QReadWriteLock|QMutexLocker)"
    r"(?:\s*<(?:[^<>;]|<[^<>;]*>)*>)?(?:\s*[&*]\s*|\s+)(?:const\s+)?(\w+)"
)


def not_a_model(match, source):
    """A lock()/tryLock() call on a mutex, a lock or a weak pointer."""
    return match["receiver"] in source.mutexes()


TEMPLATE_HEAD = re.compile(
    r"\btemplate\s*<(?P<parameters>(?:[^<>{};]|<[^<>{};]*>)*)>(?P<signature>[^{};]*)\{"
)
TEMPLATE_PARAMETER = re.compile(r"\b(?:class|typename)\s*(?:\.\.\.\s*)?(\w+)")


def block_end(code, opening):
    """The position after the brace that closes the one at `opening`."""
    depth = 0
    for position in range(opening, len(code)):
        depth += {"{": 1, "}": -1}.get(code[position], 0)
        if depth == 0:
            return position + 1
    return len(code)


def builds_no_form(match, source):
    """A `new`/make_unique of a class that is no form (nor a template
    parameter of a template declared to make forms)."""
    name = match["built"]
    if name in source.tree.form_classes:
        return False
    return not any(
        start <= match.start() < end and name in parameters
        for start, end, parameters in source.form_templates()
    )


def names_no_derived_form(match, source):
    """A template argument that is no class derived from the form base."""
    return match["built"] == FORM_BASE or builds_no_form(match, source)


def registers_forms(source):
    """A group's registration file: its register...Forms() adds factories to
    the form table."""
    if not source.relative.endswith("Registration.cpp"):
        return False
    for found in re.finditer(r"\bvoid\s+register\w*Forms\s*\(\s*\)\s*\{", source.code):
        body = source.code[found.end() : block_end(source.code, found.end() - 1)]
        if re.search(r"\bFormTable::add\s*\(", body):
            return True
    return False


# The message box's factory and the key it is opened by.
LOOP_BOX = r"createMessageBox\b|form_key::MessageBox\b"

# A clock id named elsewhere (a parameter, a call, a choice), never a
# constant or a number: spelled ids are checked where they are spelled.
CLOCK_NAMED_ELSEWHERE = r"clock_gettime\s*\(\s*(?!CLOCK_|\d)"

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
            "SRC/model/record/ModelLock.cpp",  # the lock itself
            "SRC/model/record/ModelEdit.h",  # ModelEdit, also the tick's
            "SRC/model/record/ModelEdit.cpp",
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
            # A form handed to a helper template that builds it; a screen may
            # hold one in its unique_ptr.
            Check(
                r"\b(?!(?:unique_ptr|make_unique|make_shared|newForm\w*)\b)\w+\s*<\s*"
                r"(?:\w+::)*(?P<built>\w+)\s*(?:[,>]|\.\.\.)",
                FIRMWARE,
                exempt=names_no_derived_form,
            ),
        ],
        ["SRC/gui/FormFactory.h"],  # the factory templates registration files use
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
            "SRC/gui/dialogs/MessageBoxForm.h",  # the box itself
            "SRC/gui/dialogs/MessageBoxForm.cpp",
            # its factory, registered under its key
            Use("SRC/gui/dialogs/DialogRegistration.cpp", LOOP_BOX),
            # the loop's box, which tests substitute
            Use("SRC/gui/LoopServices.h", LOOP_BOX),
            Use("SRC/gui/LoopServices.cpp", LOOP_BOX),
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
            # FreeType opening a path itself.
            Check(r"\b(?:FT_New_Face|FT_Attach_File)\s*\(|\bFT_OPEN_PATHNAME\b", FIRMWARE),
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
            "SRC/platform/FileLayer.h",  # the layer
            "SRC/platform/FileLayer.cpp",
            "SRC/platform/BeneathOpen.h",  # its walk from the working folder
            "SRC/platform/BeneathOpen.cpp",
            "SRC/platform/FileSave.h",  # its temporary-file saves
            "SRC/platform/FileSave.cpp",
            "SRC/platform/HostPath.h",  # its host path resolution
            "SRC/platform/HostPath.cpp",
            "SRC/platform/ProgramRun.cpp",  # the one place that starts programs
        ],
    ),
    # Firmware takes the time from the loop's clock, which tests set. Elapsed
    # time (steady_clock, a monotonic or CPU-time clock_gettime, e.g. the Lua
    # CPU budget) is not a wall clock and a stored time stamp may be converted
    # (gmtime_r), so neither is checked here. A wall clock's id is, wherever
    # it is spelled.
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
            Check(r"\b(?:gettimeofday|localtime(?:_r|_s)?|ftime|timespec_get)\s*\(", FIRMWARE),
            # The call with its clock id, one use with a wall clock's id in it.
            Check(
                r"\bclock_gettime\s*\([^,;)]*",
                FIRMWARE,
                unless=r"clock_gettime\s*\(\s*CLOCK_(?:MONOTONIC|BOOTTIME|THREAD_CPUTIME_ID"
                r"|PROCESS_CPUTIME_ID)",
            ),
            Check(r"\bCLOCK_(?:REALTIME|TAI)\w*", FIRMWARE),
            Check(r"\bQDateTime\b|\bQTime::currentTime\b|\bQDate::currentDate\b", FIRMWARE),
        ],
        [
            "SRC/platform/Clock.h",  # the emulated real-time clock
            "SRC/platform/Clock.cpp",
            "SRC/gui/LoopClock.h",  # the loop's clock on the host
            "SRC/gui/LoopClock.cpp",
            # the time bound of application calls reads the clock its callers
            # name: the thread's CPU time or the coarse monotonic clock
            Use("SRC/lua/LuaTimeBudgets.cpp", CLOCK_NAMED_ELSEWHERE),
        ],
    ),
    # The file layer and confinePath decide which paths are allowed.
    Rule(
        "path-check",
        [Check(r"\b(?:isConfinedName|isWorkingFolderPath)\s*\(", EVERYWHERE)],
        [
            "SRC/platform/FileLayer.h",  # the file layer
            "SRC/platform/FileLayer.cpp",
            "SRC/platform/PathConfine.h",  # confinePath
            "SRC/platform/PathConfine.cpp",
        ],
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


CLASS_DEFINITION = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:(?!:)\s*([^{;]+)\{")
# Another name for a class: `using Alias = ns::Class;`, `typedef ns::Class Alias;`.
ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:typename\s+)?(?:\w+::)*(\w+)\s*;")
TYPEDEF = re.compile(r"\btypedef\s+(?:\w+::)*(\w+)\s+(\w+)\s*;")


def form_classes(sources):
    """Every class that derives from Form, directly or through another, and
    every other name given to one."""
    bases = {}
    for code in sources:
        for name, base_list in CLASS_DEFINITION.findall(code):
            while re.search(r"<[^<>]*>", base_list):
                base_list = re.sub(r"<[^<>]*>", "", base_list)
            names = (re.findall(r"\w+", base.split("::")[-1]) for base in base_list.split(","))
            bases.setdefault(name, set()).update(found[-1] for found in names if found)
        for alias, named in ALIAS.findall(code):
            bases.setdefault(alias, set()).add(named)
        for named, alias in TYPEDEF.findall(code):
            bases.setdefault(alias, set()).add(named)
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


def merged(spans):
    """The spans with overlapping ones (two checks on one use) joined."""
    uses = []
    for start, end in sorted(spans):
        if uses and start < uses[-1][1]:
            uses[-1] = (uses[-1][0], max(end, uses[-1][1]))
        else:
            uses.append((start, end))
    return uses


def bypasses_in(source, line_starts):
    """{(line number, rule): uses} of every bypass in one file, markers not applied."""
    found = collections.Counter()
    for rule in RULES:
        if rule.is_allowed(source):
            continue
        checks = [check for check in rule.checks if check.applies_to(source.relative)]
        spans = [span for check in checks for span in check.spans_found(source)]
        spans = [span for span in spans if not rule.allows_use(source, span[0])]
        for start, _ in merged(spans):
            found[(bisect.bisect_right(line_starts, start), rule.name)] += 1
    return found


def has_reason(reason):
    return len(re.findall(r"\w+", reason)) >= REASON_WORDS


def check_file(source, text):
    """(path, line number, rule, original line) for every bypass in one file.
    Each marker with a reason takes one use of its rule on its line."""
    line_starts = [0] + [found.end() for found in re.finditer("\n", source.code)]
    lines = text.split("\n")
    left = bypasses_in(source, line_starts)
    reported = []
    for line, rule, reason, marker_line in markers(text, source.code, line_starts):
        if has_reason(reason) and left[(line, rule)] > 0:
            left[(line, rule)] -= 1
        else:
            reported.append((marker_line, EXCEPTION_RULE))
    reported += [bypass for bypass, uses in left.items() if uses > 0]
    return sorted(
        (source.relative, number, rule, lines[number - 1].strip()) for number, rule in reported
    )


def is_code(path):
    suffixes = path.suffixes[-2:] if path.suffix == CONFIGURED else path.suffixes[-1:]
    return bool(suffixes) and suffixes[0] in SOURCE_SUFFIXES


def main(arguments):
    root = pathlib.Path(arguments[0]) if arguments else pathlib.Path(__file__).resolve().parents[1]
    found = (root / "SRC").rglob("*")
    paths = sorted(path for path in found if is_code(path) and path.is_file())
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
