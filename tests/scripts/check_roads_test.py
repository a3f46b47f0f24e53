#!/usr/bin/env python3
"""scripts/check-roads.py on a small tree: it reports exactly the lines marked
"planted: <rule>..." and nothing of the look-alikes beside them (comments,
literals, allowed files, lines with an exception marker, the desktop
program)."""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
SCRIPT = HERE.parents[1] / "scripts" / "check-roads.py"
FIXTURE = HERE / "roads"
MARK = re.compile(r"//\s*planted:\s*(.+)$")
REPORT = re.compile(r"^(\S+):(\d+): ([a-z-]+): (.*)$")
COUNT = re.compile(r"^  ([a-z-]+): (\d+)$")


def run(root):
    done = subprocess.run(
        [sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True, check=False
    )
    return done.returncode, done.stdout.splitlines()


def planted(root):
    """{(path, line, rule): source line} of every marked line."""
    marked = {}
    for path in sorted((root / "SRC").rglob("*")):
        if not path.is_file():
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            found = MARK.search(line)
            for rule in found.group(1).split() if found else []:
                marked[(path.relative_to(root).as_posix(), number, rule)] = line.strip()
    return marked


class CheckRoadsTest(unittest.TestCase):
    def test_reports_each_planted_line_once_and_nothing_else(self):
        code, output = run(FIXTURE)
        self.assertEqual(code, 1)
        reported = {}
        counts = {}
        for line in output:
            report = REPORT.match(line)
            count = COUNT.match(line)
            if report:
                key = (report[1], int(report[2]), report[3])
                self.assertNotIn(key, reported)
                reported[key] = report[4]
            elif count:
                counts[count[1]] = int(count[2])
        expected = planted(FIXTURE)
        self.assertEqual(reported, expected)
        rules = ["model-lock", "void-notification", "form-new", "message-box", "firmware-file",
                 "wall-clock", "path-check", "exception"]
        self.assertEqual(counts, {rule: sum(1 for k in expected if k[2] == rule) for rule in rules})
        self.assertTrue(all(counts.values()), "every rule has a planted bypass")

    def test_passes_once_the_planted_lines_are_gone(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder) / "tree"
            shutil.copytree(FIXTURE, root)
            for path in (root / "SRC").rglob("*"):
                if path.is_file():
                    lines = path.read_text().splitlines()
                    kept = ["" if MARK.search(line) else line for line in lines]
                    path.write_text("\n".join(kept) + "\n")
            self.assertEqual(run(root), (0, []))

    def test_a_root_without_sources_is_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            code, output = run(folder)
        self.assertEqual((code, output), (2, []))


if __name__ == "__main__":
    unittest.main()
