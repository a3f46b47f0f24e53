#!/usr/bin/env python3
"""Writes the pinyin keyboard's candidate table as C++ source.

Usage: make_pinyin_table.py UNIHAN_DIR OUTPUT.cpp

The candidates come from the Unicode Han database as Debian's unicode-data
package installs it (Unihan_*.txt.bz2): every character of the GB 2312 set
(kGB0) is listed under each toneless reading the modern dictionaries give it
(kMandarin, kXHC1983, kTGHZ2013). Within a syllable the level-1 characters
of GB 2312 come first, then the more frequent readings (kHanyuPinlu), then
the GB 2312 order. A few rows are fixed as the keyboard's users know them.
"""

import bz2
import collections
import os
import sys
import unicodedata

# The syllables of the table, grouped by initial in alphabetical order.
SYLLABLES = """
a ai an ang ao
ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu
ca cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chuai
chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo
da dai dan dang dao de dei deng di dia dian diao die ding diu dong dou du duan dui dun duo
e ei en er
fa fan fang fei fen feng fo fou fu
ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo
ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo
ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun
ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan kuang kui kun kuo
la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu lo long lou lu luan lun luo
lv lue
ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu
na nai nan nang nao ne nei nen neng ng ni nian niang niao nie nin ning niu nong nou nu nv nue nuan
nuo
o ou
pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu
qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qui qun
ran rang rao re ren reng ri rong rou ru ruan rui run ruo
sa sai san sang sao se sen seng sha shai shan shang shao she shei shen sheng shi shou shu shua
shuai shuan shuang shui shun shuo si song sou su suan sui sun suo
ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo
wa wai wan wang wei wen weng wo wu
xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun
ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun
za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu zhua
zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo
""".split()

# Rows whose candidates and order are fixed.
FIXED_ROWS = {
    "a": "啊阿呵吖嗄腌锕",
    "ang": "昂肮盎仰",
    "zhun": "准谆屯肫窀淳",
    "zun": "尊遵鳟撙樽奠",
    "shei": "谁",
}

MAX_CANDIDATES = 111
LEVEL_ONE_LAST_ROW = 55  # GB 2312 rows 16..55 hold the level-1 characters
READING_FIELDS = ("kMandarin", "kXHC1983", "kTGHZ2013")


def unihan_rows(folder, part):
    path = os.path.join(folder, "Unihan_%s.txt.bz2" % part)
    with bz2.open(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("U+"):
                code, field, value = line.rstrip("\n").split("\t", 2)
                yield chr(int(code[2:], 16)), field, value


def toneless(reading):
    """'lǘe' -> 'lue', 'nǚ' -> 'nv', 'zhǔn' -> 'zhun'."""
    text = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    text = "".join(c for c in text if not unicodedata.combining(c))
    if text in ("lve", "nve"):
        text = text[0] + "ue"
    return text


def readings_of(field, value):
    if field == "kMandarin":
        return value.split()
    # "page.position[,page.position]:reading[,reading]" entries
    out = []
    for entry in value.split():
        out.extend(entry.split(":", 1)[1].split(","))
    return out


def pinlu_counts(value):
    """'a(1102) ā(404)' -> {'a': 1506}"""
    counts = collections.Counter()
    for entry in value.split():
        reading, _, count = entry.partition("(")
        counts[toneless(reading)] += int(count.rstrip(")"))
    return counts


def build_rows(folder):
    gb_code = {}
    for char, field, value in unihan_rows(folder, "OtherMappings"):
        if field == "kGB0":
            gb_code[char] = int(value)
    readings = collections.defaultdict(set)
    frequency = {}
    for char, field, value in unihan_rows(folder, "Readings"):
        if char not in gb_code:
            continue
        if field in READING_FIELDS:
            readings[char].update(toneless(r) for r in readings_of(field, value))
        elif field == "kHanyuPinlu":
            frequency[char] = pinlu_counts(value)

    rows = collections.defaultdict(list)
    for char, syllables in readings.items():
        for syllable in syllables:
            rows[syllable].append(char)

    def rank(syllable, char):
        code = gb_code[char]
        level = 0 if code // 100 <= LEVEL_ONE_LAST_ROW else 1
        return (level, -frequency.get(char, {}).get(syllable, 0), code)

    table = []
    for syllable in SYLLABLES:
        if syllable in FIXED_ROWS:
            candidates = FIXED_ROWS[syllable]
        else:
            ordered = sorted(rows.get(syllable, []), key=lambda c: rank(syllable, c))
            candidates = "".join(ordered[:MAX_CANDIDATES])
        table.append((syllable, candidates))
    return table


def letter_counts():
    counts = [0] * 26
    for syllable in SYLLABLES:
        counts[ord(syllable[0]) - ord("a")] += 1
    return counts


def write_source(table, path):
    total = sum(len(candidates) for _, candidates in table)
    lines = [
        "// Generated by make_pinyin_table.py from the Unicode Han database; do not edit.",
        '#include "gui/keyboards/PinyinTable.h"',
        "",
        "// %d syllables, %d candidates." % (len(table), total),
        "const PinyinEntry PINYIN_TABLE[PinyinEntryCount] = {",
    ]
    for syllable, candidates in table:
        lines.append('    {"%s", "%s"},' % (syllable, candidates))
    lines.append("};")
    lines.append("")
    lines.append("const int32_t PINYIN_LETTER_COUNTS[26] = {%s};" %
                 ", ".join(str(n) for n in letter_counts()))
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_pinyin_table.py UNIHAN_DIR OUTPUT.cpp")
    table = build_rows(sys.argv[1])
    write_source(table, sys.argv[2])


if __name__ == "__main__":
    main()
