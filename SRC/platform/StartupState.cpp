/*
 * Supplies constant tables for the kana keyboard and the option popup, with two lookups. Applying
 * a mark searches the base characters of a script and returns the entry at the same index of the
 * matching form table, so each pair of tables must keep the same order. Grouping a displayed item
 * reduces its three fields to one group bit, and the order table gives the sequence and text of
 * the groups.
 */
#include "platform/StartupState.h"

#include <cstring>

// The voiced bases end with the semi-voiced ぱ row and the semi-voiced bases with the voiced ば row,
// so a character that already has one mark can switch to the other: ぱ with ゛ gives ば.
const KanaTables hiraganaTables = {
    {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す",
     "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の", "は",
     "ひ", "ふ", "へ", "ほ", "ま", "み", "む", "め", "も", "や", "ゆ", "よ", "゛",
     "゜", "ら", "り", "る", "れ", "ろ", "わ", "を", "ん", "ー", "X"},
    {"ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゃ", "ゅ", "ょ", "っ"},
    {"か", "き", "く", "け", "こ", "さ", "し", "す", "せ", "そ", "た", "ち", "つ",
     "て", "と", "は", "ひ", "ふ", "へ", "ほ", "ぱ", "ぴ", "ぷ", "ぺ", "ぽ"},
    {"が", "ぎ", "ぐ", "げ", "ご", "ざ", "じ", "ず", "ぜ", "ぞ", "だ", "ぢ", "づ",
     "で", "ど", "ば", "び", "ぶ", "べ", "ぼ", "ば", "び", "ぶ", "べ", "ぼ"},
    {"は", "ひ", "ふ", "へ", "ほ", "ば", "び", "ぶ", "べ", "ぼ"},
    {"ぱ", "ぴ", "ぷ", "ぺ", "ぽ", "ぱ", "ぴ", "ぷ", "ぺ", "ぽ"},
};

const KanaTables katakanaTables = {
    {"ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス",
     "セ", "ソ", "タ", "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ",
     "ヒ", "フ", "ヘ", "ホ", "マ", "ミ", "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "゛",
     "゜", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ヲ", "ン", "ー", "X"},
    {"ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ"},
    {"カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ",
     "テ", "ト", "ハ", "ヒ", "フ", "ヘ", "ホ", "パ", "ピ", "プ", "ペ", "ポ"},
    {"ガ", "ギ", "グ", "ゲ", "ゴ", "ザ", "ジ", "ズ", "ゼ", "ゾ", "ダ", "ヂ", "ヅ",
     "デ", "ド", "バ", "ビ", "ブ", "ベ", "ボ", "バ", "ビ", "ブ", "ベ", "ボ"},
    {"ハ", "ヒ", "フ", "ヘ", "ホ", "バ", "ビ", "ブ", "ベ", "ボ"},
    {"パ", "ピ", "プ", "ペ", "ポ", "パ", "ピ", "プ", "ペ", "ポ"},
};

const DisplayItemGroupEntry kDisplayItemGroupOrder[kDisplayItemGroupCount] = {
    {DisplayGroupSystem, TextId::System},
    {DisplayGroupTimers, TextId::Timers},
    {DisplayGroupLua, std::nullopt},
    {DisplayGroupServoTelemetry, TextId::ServoTelemetry},
    {DisplayGroupTelemetry, TextId::Telemetry},
};

namespace {

constexpr uint8_t kTypeMask = 0x07;
// The parameter value that moves a type 3 item from the system group to servo telemetry.
constexpr int32_t kServoTelemetryTile = 14;

const String* lookUpMark(const String* bases, const String* forms, int count, const char* character)
{
    for (int i = 0; i < count; ++i) {
        // Compares whole strings, since a kana takes several bytes in UTF-8.
        if (std::strcmp(bases[i].c_str(), character) == 0) {
            return &forms[i];
        }
    }
    return nullptr;
}

} // namespace

const String* kanaWithMark(const KanaTables& tables, const char* character, KanaMark mark)
{
    if (character == nullptr) {
        return nullptr;
    }
    if (mark == KanaMark::Voiced) {
        return lookUpMark(tables.voicedBase, tables.voiced, KanaTables::VoicedCount, character);
    }
    return lookUpMark(tables.semiVoicedBase, tables.semiVoiced, KanaTables::SemiVoicedCount,
                      character);
}

uint8_t displayItemGroup(uint8_t kind, int32_t parameter, uint8_t finalByte)
{
    // Bits above the low three do not affect the group: kind 0x0B counts as type 3.
    const uint8_t type = kind & kTypeMask;
    // Checked before the type, so an item with parameter and final byte both 0 is empty even when
    // its type is valid.
    if ((parameter == 0 && finalByte == 0) || type == 0) {
        return DisplayGroupEmpty;
    }
    switch (type) {
    case 1:
        return DisplayGroupTimers;
    case 2:
        return DisplayGroupTelemetry;
    case 3:
        return parameter == kServoTelemetryTile ? DisplayGroupServoTelemetry : DisplayGroupSystem;
    case 4:
        return DisplayGroupLua;
    default:
        // Types 5 to 7 belong to no group.
        return DisplayGroupNone;
    }
}
