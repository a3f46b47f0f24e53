#!/usr/bin/env python3
"""scripts/check-symbols.py on the objects of a small planted tree: it reports
exactly the calls marked "planted: <rule> <symbol>" in each file and nothing
of the look-alikes beside them (the road's own files, elapsed time, members
and functions named like C file calls, the desktop program).

The fixture's program (tests/scripts/symbols/CMakeLists.txt) links the files
under SRC/, a fetched package's library from deps/, a source configured from
generated/ into the build, and a link under SRC/ to a file in elsewhere/.

Usage: check_symbols_test.py BUILD   (the build that compiled symbol_fixture)
"""

import collections
import pathlib
import re
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
SCRIPT = HERE.parents[1] / "scripts" / "check-symbols.py"
FIXTURE = HERE / "symbols"
MARK = re.compile(r"//\s*planted:\s*([a-z-]+)\s+(\S+)")
REPORT = re.compile(r"^(\S+): ([a-z0-9.-]+): (.+) \[(\S+)\]$")
# Where the fixture's CMakeLists configures the files of generated/.
CONFIGURED = "<build>/generated/"
BUILD = None


def planted():
    """{(source as the check names it, rule): [symbol text]} of every mark."""
    sources = {path.relative_to(FIXTURE).as_posix(): path for path in FIXTURE.glob("SRC/**/*.cpp")}
    sources.update(
        {path.relative_to(FIXTURE / "deps").as_posix(): path for path in FIXTURE.glob("deps/*/*")}
    )
    sources.update({CONFIGURED + path.stem: path for path in FIXTURE.glob("generated/*.in")})
    marked = collections.defaultdict(list)
    for name, path in sorted(sources.items()):
        for rule, symbol in MARK.findall(path.read_text()):
            marked[(name, rule)].append(symbol)
    return marked


class CheckSymbolsTest(unittest.TestCase):
    def test_reports_each_planted_call_and_nothing_else(self):
        done = subprocess.run(
            [
                sys.executable,
                str(SCRIPT),
                BUILD,
                "--program=symbol_fixture_program",
                "--desktop=symbol_fixture_(?:program|desktop)",
                f"--root={FIXTURE}",
                f"--deps={FIXTURE / 'deps'}",
            ],
            capture_output=True,
            text=True,
            check=False,
        )
        self.assertEqual(done.returncode, 1, done.stderr)
        reported = collections.defaultdict(list)
        for line in done.stdout.splitlines()[:-1]:
            source, rule, symbol, obj = REPORT.match(line).groups()
            self.assertTrue(obj.endswith(pathlib.Path(source).name + ".o"), line)
            reported[(source, rule)].append(symbol)
        expected = planted()
        self.assertEqual(sorted(reported), sorted(expected))
        for key, symbols in expected.items():
            for symbol in symbols:
                self.assertTrue(
                    any(symbol in found for found in reported[key]), f"{key}: {symbol}"
                )


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
