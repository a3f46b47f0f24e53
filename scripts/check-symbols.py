#!/usr/bin/env python3
"""Fails when an object file of the firmware calls what only a road's own files
may call: files, directories, processes, dynamic loading and the wall clock.

Usage: check-symbols.py BUILD [ROOT]   (BUILD holds compile_commands.json of a
finished build; ROOT holds SRC/, the repository by default)

The object of every translation unit under ROOT/SRC (but the desktop program,
SRC/host and SRC/tools) is read with `nm -u`: what it calls is exact there,
whatever the source spelled (aliases, `using`, templates, function pointers,
macros). Prints "<source>: <rule>: <symbol> [<object>]" for every symbol a
file may not use and exits 1 when it found any. The objects of the fetched
Lua, lua-cjson and LuaSocket sources may call only what their list names.
"""

import concurrent.futures
import json
import os
import pathlib
import re
import subprocess
import sys

DESKTOP = ("SRC/host/", "SRC/tools/")
# Objects per nm call, and nm calls at a time.
NM_BATCH = 50
NM_JOBS = 4


def names(*words):
    """A pattern for C functions: the bare name, never a C++ member or overload."""
    return r"^(?:" + "|".join(words) + r")$"


class Rule:
    """Symbols (patterns on demangled names) only some files may use."""

    def __init__(self, name, patterns, allowances):
        self.name = name
        self.pattern = re.compile("|".join(f"(?:{pattern})" for pattern in patterns))
        self.allowances = {allowance.path: allowance for allowance in allowances}

    def forbids(self, source, symbol):
        if not self.pattern.search(symbol):
            return False
        allowance = self.allowances.get(source)
        return not (allowance and allowance.covers(symbol))


class Allowance:
    """A file that implements the road, named exactly, with the reason; `only`
    narrows it to some of the rule's symbols."""

    def __init__(self, path, reason, only=None):
        self.path = path
        self.reason = reason
        self.only = re.compile(only) if only else None

    def covers(self, symbol):
        return not self.only or bool(self.only.search(symbol))


RULES = [
    # Firmware reaches files only through the file layer, which confines paths
    # to the working folder and saves through a temporary file.
    Rule(
        "firmware-file",
        [
            names(
                r"f?open(?:64)?",
                r"__open(?:64)?_2",
                r"openat(?:64)?",
                r"__openat(?:64)?_2",
                r"freopen(?:64)?",
                r"fdopen",
                r"creat(?:64)?",
                r"tmpfile(?:64)?",
                r"tmpnam(?:_r)?",
                r"tempnam",
                r"mkstemps?(?:64)?",
                r"mkostemps?(?:64)?",
                r"mkdtemp",
                r"mktemp",
                r"l?stat(?:64)?",
                r"fstatat(?:64)?",
                r"__l?xstat(?:64)?",
                r"__fxstatat(?:64)?",
                r"statx",
                r"statv?fs(?:64)?",
                r"access|euidaccess|eaccess|faccessat2?",
                r"unlink(?:at)?",
                r"remove",
                r"rename(?:at2?)?",
                r"link(?:at)?",
                r"symlink(?:at)?",
                r"readlink(?:at)?",
                r"__readlink(?:at)?_chk",
                r"realpath",
                r"__realpath_chk",
                r"canonicalize_file_name",
                r"mkdir(?:at)?",
                r"rmdir",
                r"mkfifo(?:at)?",
                r"mknod(?:at)?",
                r"f?chdir",
                r"getcwd|getwd|get_current_dir_name",
                r"(?:f|l)?chmod(?:at)?",
                r"(?:f|l)?chown(?:at)?",
                r"truncate(?:64)?",
                r"l?utimes|utime|utimensat|futimesat",
                r"(?:fd)?opendir",
                r"scandir(?:at)?(?:64)?",
                r"glob(?:64)?",
                r"n?ftw(?:64)?",
                r"fts_open",
                r"chroot",
                r"(?:l|f)?(?:get|set|list|remove)xattr",
                r"shm_open|shm_unlink",
                r"syscall",
            ),
            r"\bstd::(?:\w+::)*(?:filesystem::|basic_[io]?fstream<|basic_filebuf<|__basic_file<)",
            r"\b(?:QFile|QFileInfo|QFileDevice|QSaveFile|QTemporaryFile|QTemporaryDir|QDir"
            r"|QDirIterator|QDirListing|QLockFile|QFileSystemWatcher|QStorageInfo|QSettings"
            r"|QStandardPaths|QMimeDatabase|QImageReader|QImageWriter|QFileSelector"
            r"|QResource)\b",
            r"\b(?:QImage|QPixmap|QBitmap|QPicture|QMovie)::(?:load|save)\(",
            r"\b(QImage|QPixmap|QBitmap|QIcon|QMovie)::\1\(QString const&",
            r"\bQFontDatabase::addApplicationFont\(",
        ],
        [
            Allowance("SRC/platform/FileLayer.cpp", "the file layer itself"),
            Allowance("SRC/platform/BeneathOpen.cpp", "the layer's walk from the working folder"),
            Allowance("SRC/platform/FileSave.cpp", "the layer's temporary-file saves"),
            Allowance("SRC/platform/HostPath.cpp", "the layer's host path resolution"),
            Allowance(
                "SRC/devices/bus/SerialParameters.cpp",
                "the desktop settings file lies outside the working folder",
                only=r"\bQSettings\b",
            ),
        ],
    ),
    # A command, another program or a library loaded at run time escapes every
    # road at once.
    Rule(
        "process",
        [
            names(
                r"system",
                r"popen",
                r"exec(?:l|lp|le|v|vp|vpe|ve|veat)",
                r"fexecve",
                r"v?fork",
                r"posix_spawnp?",
                r"dl(?:m)?open",
                r"dl(?:v)?sym",
            ),
            r"\b(?:QProcess|QProcessEnvironment|QLibrary|QPluginLoader|QDesktopServices)\b",
        ],
        [],
    ),
    # Firmware takes the time from the loop's clock, which tests set. Elapsed
    # time through std::chrono::steady_clock::now (a symbol of its own) is
    # allowed everywhere; clock_gettime could read any clock, so it is the
    # clock's alone, with the Lua CPU budget's thread clock beside it.
    Rule(
        "wall-clock",
        [
            names(
                r"time",
                r"gettimeofday",
                r"(?:__)?clock_gettime(?:64)?",
                r"timespec_get",
                r"ftime",
                r"localtime(?:_r)?",
                r"ctime(?:_r)?",
                r"mktime|timelocal",
            ),
            r"\bstd::chrono::(?:\w+::)*(?:system_clock|high_resolution_clock|utc_clock|tai_clock"
            r"|gps_clock|file_clock)::now\(",
            r"\bstd::chrono::(?:\w+::)*(?:current_zone|get_tzdb|get_tzdb_list|reload_tzdb"
            r"|locate_zone)\(",
            r"\bQDateTime::current\w*\(",
            r"\bQTime::(?:currentTime|start|restart|elapsed)\(",
            r"\bQDate::currentDate\(",
        ],
        [
            Allowance("SRC/platform/Clock.cpp", "the emulated real-time clock"),
            Allowance("SRC/gui/LoopClock.cpp", "the loop's clock on the host"),
            Allowance(
                "SRC/lua/LuaCallClock.cpp",
                "the time bound of application calls reads the thread's CPU-time clock",
                only=names(r"clock_gettime"),
            ),
        ],
    ),
]

# What the fetched sources may call outside their own objects and the core's:
# the C library's memory, string, character, number and stream functions.
C_LIBRARY = names(
    r"mem(?:chr|cmp|cpy|move|set)",
    r"str(?:chr|cmp|coll|cpy|cspn|error|len|ncmp|ncpy|pbrk|rchr|spn|str|tod|tof|tol|toll|toul)",
    r"str(?:ncasecmp|casecmp|dup)",
    r"(?:is|to)(?:alnum|alpha|cntrl|digit|graph|lower|print|punct|space|upper|xdigit)",
    r"__ctype_(?:b|tolower|toupper)_loc",
    r"(?:v?sn?|v?f)?printf|f?puts|fputc|putc|putchar|fwrite|fflush|ferror|fgets|getc|ungetc",
    r"fread|clearerr|feof|fclose|setvbuf",
    r"(?:f?abs|floor|ceil|fmod|pow|sqrt|exp|log|log2|log10|sin|cos|tan|asin|acos|atan2?)f?",
    r"(?:frexp|ldexp|modf|round|trunc)f?",
    r"strftime|gmtime(?:_r)?|difftime|clock",
    r"abort|exit|getenv|setlocale|localeconv|__errno_location|_?setjmp|_?longjmp",
    r"qsort|rand|srand|random|srandom",
    r"malloc|realloc|free|calloc",
    r"__stack_chk_fail|__assert_fail",
    # What sanitizers, fortified and C23-redirected builds call instead.
    r"__(?:asan|ubsan|tsan|sanitizer)_\w+",
    r"__(?:mem\w+|str\w+|v?f?s?n?printf|longjmp|fdelt|read|recv|recvfrom)_chk",
    r"__isoc\d+_\w+",
    r"stdin|stdout|stderr",
)

# Sockets, the descriptors they live on, and the waits.
SOCKETS = names(
    r"socket|connect|bind|listen|accept|shutdown|close",
    r"send|sendto|recv|recvfrom|getsockopt|setsockopt|getsockname|getpeername",
    r"select|poll|fcntl|read|write|signal|sigaction|sigemptyset|nanosleep|usleep",
    r"getaddrinfo|freeaddrinfo|gai_strerror|getnameinfo|gethostbyname|gethostbyaddr",
    r"gethostname|getservbyname|getservbyport|inet_(?:ntop|pton|aton|ntoa)|hstrerror",
    r"htons|ntohs|htonl|ntohl|in6addr_(?:any|loopback)",
)

# The Lua API and the firmware's functions the patches route through.
LUA_API = names(r"lua\w+")
FILE_LAYER = names(r"file\w+", r"folder\w+")


class Package:
    """A fetched package: what it may call besides its own and the core's
    objects, and the road functions some of its files keep, each with why."""

    def __init__(self, name, allowed, allowances=()):
        self.name = name
        self.allowed = re.compile("|".join(f"(?:{pattern})" for pattern in allowed))
        self.allowances = {allowance.path: allowance for allowance in allowances}

    def allows(self, relative, symbol):
        if self.allowed.search(symbol):
            return True
        allowance = self.allowances.get(relative)
        return bool(allowance and allowance.only.search(symbol))


PACKAGES = {
    package.name: package
    for package in [
        Package(
            "lua5.3",
            [C_LIBRARY, LUA_API, FILE_LAYER],
            [
                Allowance(
                    "lua5.3/src/lauxlib.c",
                    "luaL_loadfilex, which the sandbox replaces by the confined loadfile",
                    only=names(r"fopen64", r"freopen64"),
                ),
                Allowance(
                    "lua5.3/src/loadlib.c",
                    "the file searcher, which the sandbox replaces by the confined one",
                    only=names(r"fopen64"),
                ),
                Allowance(
                    "lua5.3/src/loslib.c",
                    "the sandbox keeps only os.clock, os.date, os.time and os.difftime;"
                    " those read the host's clock for applications",
                    only=names(
                        r"remove|rename|system|mkstemp64|close", r"time|localtime_r|mktime"
                    ),
                ),
                Allowance(
                    "lua5.3/src/lstate.c", "the seed of the string hashes", only=names(r"time")
                ),
                Allowance(
                    "lua5.3/src/ltablib.c", "the pivot of table.sort", only=names(r"time")
                ),
            ],
        ),
        Package("lua-cjson", [C_LIBRARY, LUA_API]),
        Package(
            "lua-socket",
            [C_LIBRARY, SOCKETS, LUA_API],
            [
                Allowance(
                    "lua-socket/src/timeout.c",
                    "socket timeouts and socket.gettime measure with the host's clock",
                    only=names(r"gettimeofday"),
                ),
            ],
        ),
    ]
}


def package_of(relative):
    """The fetched package a source belongs to ("lua5.3/src/lapi.c" -> "lua5.3")."""
    return relative.split("/", 1)[0]


def undefined_symbols(objects, defined=False):
    """{object: [symbol]}, demangled: what each object uses from elsewhere
    (or, with `defined`, what it defines)."""
    option = "--defined-only" if defined else "--undefined-only"

    def run_nm(batch):
        command = ["nm", option, "--demangle", "--print-file-name", *batch]
        return subprocess.run(command, capture_output=True, text=True, check=False)

    batches = [objects[start : start + NM_BATCH] for start in range(0, len(objects), NM_BATCH)]
    with concurrent.futures.ThreadPoolExecutor(NM_JOBS) as pool:
        runs = list(pool.map(run_nm, batches))
    found = {}
    for done in runs:
        if done.returncode:
            sys.exit(f"check-symbols: nm failed: {done.stderr.strip()}")
        for line in done.stdout.splitlines():
            where, _, rest = line.partition(":")
            parts = rest.split(None, 2 if defined else 1)
            if parts:
                found.setdefault(where, []).append(parts[-1])
    return found


OUTPUT = re.compile(r'\s-o\s+("[^"]+"|\S+)')


def compiled_units(build):
    """[(source, object)] of every compile command, as absolute resolved paths."""
    commands = json.loads((build / "compile_commands.json").read_text())
    units = []
    for command in commands:
        output = OUTPUT.search(command["command"])[1].strip('"')
        directory = pathlib.Path(command["directory"])
        units.append(
            (
                pathlib.Path(os.path.realpath(directory / command["file"])),
                pathlib.Path(os.path.realpath(directory / output)),
            )
        )
    return units


def inside(path, folder):
    try:
        return path.relative_to(folder).as_posix()
    except ValueError:
        return None


def cached_path(build, name):
    """A folder the build's cache names (CMAKE_HOME_DIRECTORY, RCE_DEPS_DIR)."""
    cache = (build / "CMakeCache.txt").read_text()
    found = re.search(rf"^{name}:\w+=(.*)$", cache, re.M)
    return pathlib.Path(os.path.realpath(found[1])) if found else None


def firmware_relative(source, root, build, generated):
    """The source's path from ROOT ("SRC/...") when it is firmware, else None.
    A source the build generated counts as the SRC folder it was made for."""
    relative = inside(source, build) if generated else None
    if relative is None:
        relative = inside(source, root)
    if relative is None or not relative.startswith("SRC/") or relative.startswith(DESKTOP):
        return None
    return relative


def check_firmware(units, symbols):
    reports = []
    for relative, obj in units:
        for symbol in symbols.get(obj, []):
            reports += [
                (relative, rule.name, symbol, obj) for rule in RULES if rule.forbids(relative, symbol)
            ]
    return reports


def check_packages(units, symbols, defined):
    """Reports of package objects calling what their package's list does not name."""
    own = {}
    for relative, obj in units:
        own.setdefault(package_of(relative), set()).update(defined.get(obj, []))
    core = own.get("lua5.3", set())
    reports = []
    for relative, obj in units:
        package = PACKAGES[package_of(relative)]
        for symbol in symbols.get(obj, []):
            if symbol in own[package.name] or symbol in core or package.allows(relative, symbol):
                continue
            reports.append((relative, "fetched-" + package.name, symbol, obj))
    return reports


def main(arguments):
    if not arguments or len(arguments) > 2:
        sys.exit(__doc__.split("\n\n")[1])
    build = pathlib.Path(os.path.realpath(arguments[0]))
    root = pathlib.Path(os.path.realpath(arguments[1] if len(arguments) > 1 else __file__))
    if len(arguments) == 1:
        root = root.parents[1]
    # The project's own tree also has generated sources and fetched packages;
    # another root (a fixture) has only its SRC.
    project = cached_path(build, "CMAKE_HOME_DIRECTORY") == root
    deps = cached_path(build, "RCE_DEPS_DIR") if project else None
    firmware, fetched = [], []
    for source, obj in compiled_units(build):
        relative = firmware_relative(source, root, build, project)
        package = inside(source, deps) if deps else None
        if relative:
            firmware.append((relative, obj))
        elif package and package_of(package) in PACKAGES:
            fetched.append((package, obj))
    if not firmware:
        print(f"check-symbols: no objects of {root / 'SRC'} in {build}", file=sys.stderr)
        return 2
    objects = [obj for _, obj in firmware + fetched]
    missing = [obj for obj in objects if not obj.exists()]
    if missing:
        print(f"check-symbols: not built: {missing[0]} (build first)", file=sys.stderr)
        return 2
    symbols = undefined_symbols([str(obj) for obj in objects])
    symbols = {pathlib.Path(obj): found for obj, found in symbols.items()}
    defined = undefined_symbols([str(obj) for _, obj in fetched], defined=True)
    defined = {pathlib.Path(obj): found for obj, found in defined.items()}
    reports = check_firmware(firmware, symbols) + check_packages(fetched, symbols, defined)
    for relative, rule, symbol, obj in sorted(reports):
        print(f"{relative}: {rule}: {symbol} [{inside(obj, build) or obj}]")
    if not reports:
        return 0
    print("Calls outside their roads (see CONTRIBUTING.md, Guarded roads).")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
