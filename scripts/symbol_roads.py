"""The roads the symbol check holds (scripts/check-symbols.py): which symbols
firmware objects may not use, the files allowed some of them and why, and what
each fetched package may call.

Symbols are demangled names without their version (`realpath`, never
`realpath@GLIBC_2.2.5`). A rule forbids what its patterns match, the C
library's other names for the same functions (`_IO_fopen` is `fopen`) and, for
the Qt rule, whatever the linked Qt libraries define.
"""

import re


def names(*words):
    """A pattern for C functions: the bare name, never a C++ member or overload."""
    return r"^(?:" + "|".join(words) + r")$"


def joined(patterns):
    return re.compile("|".join(f"(?:{pattern})" for pattern in patterns))


class Rule:
    """Symbols only some files may use: what the patterns match, and what the
    checker adds (the C library's aliases, the symbols of the linked libraries
    whose file names match `libraries`)."""

    def __init__(self, name, patterns, allowances, libraries=None):
        self.name = name
        self.pattern = joined(patterns) if patterns else None
        self.libraries = re.compile(libraries) if libraries else None
        self.added = set()
        self.allowances = {allowance.path: allowance for allowance in allowances}

    def matches(self, symbol):
        return symbol in self.added or bool(self.pattern and self.pattern.search(symbol))

    def forbids(self, source, symbol, linked=False):
        """Whether `source` may not use `symbol`; a source that is a link to
        another file takes no allowance."""
        if not self.matches(symbol):
            return False
        allowance = None if linked else self.allowances.get(source)
        return not (allowance and allowance.covers(symbol))


class Allowance:
    """A file that implements the road, named exactly, with the reason; `only`
    narrows it to the symbols of its use where the file has another job too."""

    def __init__(self, path, reason, only=None):
        self.path = path
        self.reason = reason
        self.only = re.compile(only) if only else None

    def covers(self, symbol):
        return not self.only or bool(self.only.search(symbol))


# What any Qt header's inline code calls: the version tag, assertions, the
# containers' memory and private helpers.
QT_HEADERS = r"^(?:qt_version_tag$|qt_assert(?:_x)?\(|qBadAlloc\(|QArrayData::|QtPrivate::)"


def qt(*classes):
    """The symbols of some Qt classes (members, type information, templates
    named after them) and what every Qt header calls."""
    owner = r"^(?:(?:typeinfo|typeinfo name|vtable) for )?"
    return rf"{QT_HEADERS}|{owner}(?:{'|'.join(classes)})(?!\w)"


# Qt's log: qDebug("..."), qDebug() << value.
QT_LOG = ("QMessageLogger", "QDebug", "QTextStream")
# Text handed to the host's log and windows.
QT_TEXT = ("QString", "QByteArray")


def logs(path):
    return Allowance(path, "logs through Qt's message handler", only=qt(*QT_LOG))


# The desktop settings file's store: the constructor for an organisation and
# application (never a path) and the calls on it.
SETTINGS_STORE = (
    r"^QSettings::QSettings\(QString const&, QString const&, QObject\*\)$"
    r"|^QSettings::(?:~QSettings\(\)|value\(|setValue\(|contains\(|beginGroup\(|endGroup\()"
    r"|^(?:typeinfo|vtable) for QSettings$"
)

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
                r"setmntent",
                r"syscall",
                # A socket of its own may be bound to a path (a Unix-domain
                # socket is a file); the X-Plane link takes Qt's UDP socket.
                r"socket|socketpair|bind|connect",
                # FreeType opens a path itself; FT_Open_Face takes a stream
                # too, which only the font engine hands it.
                r"FT_New_Face|FT_Attach_File|FT_Open_Face",
                # The Lua state's own file loader (luaL_loadfile, luaL_dofile);
                # applications load through the sandbox's confined one.
                r"luaL_loadfilex",
            ),
            r"\bstd::(?:\w+::)*(?:filesystem::|basic_[io]?fstream<|basic_filebuf<|__basic_file<)",
            r"\b(?:QFile|QFileInfo|QFileDevice|QSaveFile|QTemporaryFile|QTemporaryDir|QDir"
            r"|QDirIterator|QDirListing|QLockFile|QFileSystemWatcher|QStorageInfo|QSettings"
            r"|QStandardPaths|QMimeDatabase|QImageReader|QImageWriter|QFileSelector"
            r"|QResource|QNetworkAccessManager|QLocalSocket|QLocalServer)\b",
            r"\b(?:QImage|QPixmap|QBitmap|QPicture|QMovie|QTranslator)::(?:load|save)\(",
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
                only=SETTINGS_STORE,
            ),
            Allowance(
                "SRC/graphics/FontEngine.cpp",
                "opens faces from the file layer's streams",
                only=names(r"FT_Open_Face"),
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
                r"wordexp",
                r"dl(?:m)?open",
                r"dl(?:v)?sym",
            ),
            r"\b(?:QProcess|QProcessEnvironment|QLibrary|QPluginLoader|QDesktopServices)\b",
        ],
        [
            Allowance(
                "SRC/platform/ProgramRun.cpp",
                "the one place that starts programs: the emulator's own, under limits",
                only=names(r"posix_spawn"),
            ),
        ],
    ),
    # Firmware takes the time from the loop's clock, which tests set. Elapsed
    # time through std::chrono::steady_clock::now (a symbol of its own) is
    # allowed everywhere; clock_gettime could read any clock, so it is the
    # clock's alone, with the Lua time budgets' clocks beside it.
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
                r"ntp_gettimex?|ntp_adjtime|adjtimex|clock_adjtime",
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
                "SRC/lua/LuaTimeBudgets.cpp",
                "the time budgets of application code read the thread's CPU-time clock",
                only=names(r"clock_gettime"),
            ),
            Allowance(
                "SRC/lua/LuaSpanClock.cpp",
                "the time budgets' clock of short spans reads the monotonic clock",
                only=names(r"clock_gettime"),
            ),
        ],
    ),
    # The firmware uses Qt only where the host gives it a service: the clock,
    # the PC's serial ports and network, the desktop settings, the log and the
    # host's windows. Each file names the classes it uses.
    Rule(
        "qt",
        [],
        [
            Allowance(
                "SRC/platform/Clock.cpp",
                "the emulated real-time clock reads the host's date",
                only=qt("QDateTime", "QTime", *QT_LOG),
            ),
            Allowance(
                "SRC/gui/LoopClock.cpp",
                "the loop's clock and sleep on the host",
                only=qt("QDateTime::currentMSecsSinceEpoch", "QThread::msleep"),
            ),
            Allowance(
                "SRC/platform/HostBridge.cpp",
                "posts the firmware's requests to the host's window thread",
                only=qt("QMetaObject::invokeMethod", *QT_TEXT),
            ),
            Allowance(
                "SRC/platform/SerialTrafficLog.cpp",
                "logs the serial traffic",
                only=qt("QByteArray", *QT_LOG),
            ),
            logs("SRC/platform/FileLayer.cpp"),
            logs("SRC/platform/FileSave.cpp"),
            Allowance(
                "SRC/audio/PitchDetector.cpp",
                "logs the detected pitch",
                only=qt("QString", *QT_LOG),
            ),
            logs("SRC/audio/VoiceRecognizer.cpp"),
            logs("SRC/model/files/UserFileChanges.cpp"),
            logs("SRC/model/files/ModelFileReader.cpp"),
            logs("SRC/model/files/ModelStore.cpp"),
            logs("SRC/model/files/ModelFileMoves.cpp"),
            Allowance(
                "SRC/model/sounds/VoiceOutput.cpp",
                "hands the host's log the played voice files",
                only=qt("QString"),
            ),
            Allowance(
                "SRC/gui/FileDialogRequest.cpp",
                "the host's file dialog answers with a QString path",
                only=qt("QString"),
            ),
            logs("SRC/gui/FormFactory.cpp"),
            logs("SRC/gui/dialogs/FileSelector.cpp"),
            logs("SRC/gui/help/HelpViewer.cpp"),
            Allowance(
                "SRC/mainmenu/model/SelectModelForm.cpp",
                "imports the file the host's file dialog chose",
                only=qt("QString", "QByteArray"),
            ),
            logs("SRC/mainmenu/model/ModelLibrary.cpp"),
            logs("SRC/mainmenu/system/BootMessageForm.cpp"),
            logs("SRC/mainmenu/system/SystemLoads.cpp"),
            logs("SRC/mainmenu/system/UsbForm.cpp"),
            Allowance(
                "SRC/lua/LuaOutput.cpp",
                "hands the host's log the applications' output",
                only=qt(*QT_TEXT),
            ),
            Allowance(
                "SRC/lua/LuaRuntime.cpp",
                "hands the host's log the runtime's messages",
                only=qt("QString"),
            ),
            Allowance(
                "SRC/lua/LuaSandbox.cpp",
                "logs what the sandbox refused",
                only=qt("QMessageLogger"),
            ),
            Allowance(
                "SRC/lua/LuaSerialLibrary.cpp",
                "lists the PC's serial ports",
                only=qt("QSerialPortInfo", "QList<QSerialPortInfo>", *QT_TEXT),
            ),
            Allowance(
                "SRC/lua/LuaSystemInfo.cpp",
                "the random numbers of applications",
                only=qt("QRandomGenerator"),
            ),
            Allowance(
                "SRC/devices/bus/SerialParameters.cpp",
                "the serial settings kept in the desktop settings file",
                only=qt(
                    "QSettings",
                    "QVariant",
                    "QCoreApplication::applicationName",
                    "QObject",
                    "QReadWriteLock",
                    "QString",
                ),
            ),
            Allowance(
                "SRC/devices/bus/SafeSerialPort.cpp",
                "opens and closes the PC's serial port",
                only=qt("QSerialPort", "QIODevice"),
            ),
            Allowance(
                "SRC/devices/bus/UserSerialPort.cpp",
                "the PC's serial port the user chose",
                only=qt("QSerialPort", "QSerialPortInfo", "QList<QSerialPortInfo>", "QIODevice",
                        *QT_TEXT, *QT_LOG),
            ),
            Allowance(
                "SRC/devices/bus/DeviceSimulate.cpp",
                "simulated devices on the PC's serial port",
                only=qt("QSerialPort", "QIODevice", "QObject", "QMetaObject", *QT_TEXT, *QT_LOG),
            ),
            Allowance(
                "<build>/SRC/devices/devices_autogen/mocs_compilation.cpp",
                "the meta-object code of the serial port and X-Plane link objects",
                only=qt("QObject", "QObjectData", "QMetaObject", "QSerialPort", "QIODevice",
                        "QReadWriteLock", "QUdpSocket", "QAbstractSocket", "QString"),
            ),
            Allowance(
                "SRC/devices/xsim/XSim.cpp",
                "the X-Plane link's UDP socket",
                only=qt("QUdpSocket", "QAbstractSocket", "QHostAddress", "QNetworkDatagram",
                        "QIODevice", "QObject", *QT_TEXT, *QT_LOG),
            ),
            logs("SRC/devices/desc/DeviceSettings.cpp"),
            logs("SRC/devices/registry/DeviceRegistry.cpp"),
            logs("SRC/devices/registry/DeviceRequests.cpp"),
            logs("SRC/devices/telem/TelemetryDecoder.cpp"),
            logs("SRC/devices/telem/TelemetrySections.cpp"),
        ],
        libraries=r"^libQt\d",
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

# The C++ runtime: allocation, exceptions and the standard library's throws.
CXX_RUNTIME = (
    r"^operator (?:new|delete)(?:\[\])?\("
    r"|^std::__throw_\w+\(|^__cxa_\w+$|^__gxx_personality_v0$|^_Unwind_Resume$"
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
    """A fetched package: what it may call besides its own objects and those
    of the packages it `uses`, and the road functions some of its files keep,
    each with why."""

    def __init__(self, name, allowed, allowances=(), uses=()):
        self.name = name
        self.allowed = joined(allowed)
        self.allowances = {allowance.path: allowance for allowance in allowances}
        self.uses = uses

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
        Package("lua-cjson", [C_LIBRARY, LUA_API], uses=("lua5.3",)),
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
            uses=("lua5.3",),
        ),
        # PNG decoding; its allocations go to the firmware heap
        # (graphics/ImageFilePng.cpp).
        Package("lodepng", [C_LIBRARY, CXX_RUNTIME, r"^lodepng_(?:malloc|realloc|free)\("]),
    ]
}
