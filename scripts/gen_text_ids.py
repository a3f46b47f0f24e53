#!/usr/bin/env python3
"""Generates the TextId enumeration from the built-in English text table.

Reads the string literals of the table in order (text number = position),
derives a readable, unique C++ name for each from its English text and fills
the @TEXT_IDS@ and @TEXT_ID_COUNT@ placeholders of the header template.

Usage: gen_text_ids.py TABLE.cpp TEMPLATE.h.in OUTPUT.h
       gen_text_ids.py --list TABLE.cpp      (prints "number name text")
"""

import re
import sys

# A C string literal or a line comment (so quotes inside comments are skipped).
TOKEN = re.compile(r'"((?:[^"\\\n]|\\.)*)"|//[^\n]*')

# A longer text is named after its first words (numbers not counted).
MAX_WORDS = 4
# Words that never end a shortened name.
TRAILING_FILLERS = {
    "a", "an", "and", "at", "be", "by", "can", "for", "from", "has", "in",
    "is", "of", "on", "per", "the", "to", "will", "with", "you", "your",
}
# Words left out of every name.
SKIPPED = {"a", "an", "the"}
# Symbols that carry meaning, spelled out.
SYMBOL_WORDS = [
    ("%", " Percent "),
    ("\u00b0", " Degrees "),
    ("(s)", "s"),
]
# Signs between two word characters: "x>0", "1-4", "1/2".
INFIXES = [
    (re.compile(r"(?<=[A-Za-z0-9])>(?=[A-Za-z0-9])"), " Greater "),
    (re.compile(r"(?<=[A-Za-z0-9])<(?=[A-Za-z0-9])"), " Less "),
    (re.compile(r"(?<=[0-9])-(?=[0-9])"), " To "),
    (re.compile(r"(?<=[0-9])/(?=[0-9])"), " Of "),
]
# Texts made of symbols only.
WHOLE_TEXT_NAMES = {"...": "Ellipsis"}


def read_table(path):
    with open(path, encoding="utf-8") as source:
        content = source.read()
    start = content.find("{")
    end = content.rfind("}")
    if start < 0 or end < start:
        sys.exit(f"{path}: no braced table found")
    texts = []
    for match in TOKEN.finditer(content, start, end):
        if match.group(0).startswith('"'):
            texts.append(match.group(1))
    if not texts:
        sys.exit(f"{path}: the table holds no texts")
    return texts


def words_of(text):
    for symbol, word in SYMBOL_WORDS:
        text = text.replace(symbol, word)
    for pattern, word in INFIXES:
        text = pattern.sub(word, text)
    kept = [w for w in text.split() if w.lower() not in SKIPPED]
    # Letter runs and digit runs: "PPM8" -> PPM 8, "5min" -> 5 min.
    return re.findall(r"[A-Za-z]+|[0-9]+", " ".join(kept))


def shortened(words):
    kept, letter_words = [], 0
    for word in words:
        if word.isalpha():
            if letter_words == MAX_WORDS:
                while kept and kept[-1].lower() in TRAILING_FILLERS:
                    kept.pop()
                break
            letter_words += 1
        kept.append(word)
    return kept


def camel(word):
    if word.isupper() and len(word) > 1:
        word = word.capitalize()  # "USB" -> "Usb"
    return word[0].upper() + word[1:]


def base_name(number, text):
    if text == "":
        return f"Unused{number}"
    if text in WHOLE_TEXT_NAMES:
        return WHOLE_TEXT_NAMES[text]
    name = "".join(camel(w) for w in shortened(words_of(text)))
    if not name:
        return f"Text{number}"
    if name[0].isdigit():
        name = "Num" + name
    return name


def names_of(texts):
    """One unique name per text; a repeated name gets its text number."""
    names, taken = [], set()
    for number, text in enumerate(texts):
        name = base_name(number, text)
        if name in taken:
            name = f"{name}_{number}" if name[-1].isdigit() else f"{name}{number}"
        if name in taken:
            sys.exit(f"text {number}: no unique name for {text!r}")
        taken.add(name)
        names.append(name)
    return names


def comment_text(text):
    # Line comments end at the line; a trailing backslash would continue them.
    return text.replace("\\", "\\\\")


def enumerators(texts, names):
    lines = []
    for number, (text, name) in enumerate(zip(texts, names)):
        lines.append(f'    {name} = {number}, // "{comment_text(text)}"')
    return "\n".join(lines)


def write_header(table, template, output):
    texts = read_table(table)
    names = names_of(texts)
    with open(template, encoding="utf-8") as source:
        header = source.read()
    for placeholder in ("@TEXT_IDS@", "@TEXT_ID_COUNT@"):
        if placeholder not in header:
            sys.exit(f"{template}: {placeholder} missing")
    header = header.replace("@TEXT_IDS@", enumerators(texts, names))
    header = header.replace("@TEXT_ID_COUNT@", str(len(texts)))
    with open(output, "w", encoding="utf-8") as target:
        target.write(header)


def main(args):
    if len(args) == 2 and args[0] == "--list":
        texts = read_table(args[1])
        for number, (text, name) in enumerate(zip(texts, names_of(texts))):
            print(f"{number} {name} {text!r}")
        return
    if len(args) != 3:
        sys.exit(__doc__)
    write_header(*args)


if __name__ == "__main__":
    main(sys.argv[1:])
