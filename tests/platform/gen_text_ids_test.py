#!/usr/bin/env python3
"""Naming rules of scripts/gen_text_ids.py on a small table."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
sys.path.insert(0, str(SCRIPTS))
sys.dont_write_bytecode = True  # nothing is written into the source tree

import gen_text_ids  # noqa: E402

TABLE = """// a comment with "quotes" before the table
const char* const Table[] = {
    // 0
    "Ok", "Really shutdown?", "", "...", "%", "\\u00b0C", "100Hz",
    "Ok", "x>0", "x<0", "View (1/2)", "Servo 1-4",
    // a comment with "quotes" inside the table
    "Move the desired control to active", "Pair the receiver(s) now?",
    "USB power", "Beep 1", "Beep 1", "http://a.b//c"};
"""


class NamingTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.table = os.path.join(folder.name, "Table.cpp")
        with open(self.table, "w", encoding="utf-8") as out:
            out.write(TABLE.replace("\\u00b0", "\u00b0"))

    def test_names_follow_the_english_text(self):
        texts = gen_text_ids.read_table(self.table)
        expected = [
            "Ok",
            "ReallyShutdown",
            "Unused2",             # empty
            "Ellipsis",            # symbols only
            "Percent",             # a symbol spelled out
            "DegreesC",
            "Num100Hz",            # starts with a digit
            "Ok7",                 # repeats text 0
            "XGreater0",
            "XLess0",
            "View1Of2",
            "Servo1To4",
            "MoveDesiredControl",  # first words, no trailing filler
            "PairReceiversNow",
            "UsbPower",
            "Beep1",
            "Beep1_16",            # repeat of a name ending in a digit
            "HttpABC",
        ]
        self.assertEqual(gen_text_ids.names_of(texts), expected)

    def test_header_holds_every_text_in_order(self):
        template = os.path.join(os.path.dirname(self.table), "TextId.h.in")
        output = os.path.join(os.path.dirname(self.table), "TextId.h")
        with open(template, "w", encoding="utf-8") as out:
            out.write("enum class TextId\n{\n@TEXT_IDS@\n};\nconstexpr int Count = @TEXT_ID_COUNT@;\n")
        subprocess.run([sys.executable, str(SCRIPTS / "gen_text_ids.py"), self.table, template,
                        output], check=True)
        with open(output, encoding="utf-8") as header:
            lines = header.read().splitlines()
        self.assertEqual(lines[2], '    Ok = 0, // "Ok"')
        self.assertEqual(lines[3], '    ReallyShutdown = 1, // "Really shutdown?"')
        self.assertEqual(lines[-1], "constexpr int Count = 18;")

    def test_a_table_without_texts_is_refused(self):
        with open(self.table, "w", encoding="utf-8") as out:
            out.write("const char* const Table[] = {};\n")
        with self.assertRaises(SystemExit):
            gen_text_ids.read_table(self.table)


if __name__ == "__main__":
    unittest.main()
