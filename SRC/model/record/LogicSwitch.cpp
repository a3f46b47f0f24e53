/*
 * Holds the record side of a logical switch: its default label, the packing of two 4-bit codes
 * into one byte, the operator texts, and the test whether its output is proportional or on/off.
 */
#include "model/record/LogicSwitch.h"

#include <cstdio>

namespace {

// Screen texts of operators 1..8; the flip-flop's arrows are U+1F82D and
// U+1F82F.
constexpr const char* OperatorTexts[] = {
    " AND ", " OR ",  " Multi ", " XOR ", " A\xF0\x9F\xA0\xAD B\xF0\x9F\xA0\xAF ",
    " A>B ", " A<B ", " A=B ",
};

// Operators 0 to 2 hand on an input's value, so it stays proportional if no condition has reduced
// it.
bool passesProportional(const SwitchItem& input, uint8_t condition, int32_t logicOperator)
{
    return input.hasFlag(SwitchItem::FlagProportional) && condition == LogicSwitch::ConditionNone &&
           logicOperator >= LogicSwitch::OperatorNone && logicOperator <= LogicSwitch::OperatorOr;
}

bool rampsOver(uint8_t type, int8_t time)
{
    return type != LogicSwitch::ChangeDelay && time >= 1;
}

} // namespace

LogicSwitch::LogicSwitch(int position)
{
    // The modulo keeps the number to two digits, so "L", number and terminator fit the four bytes.
    std::snprintf(shortLabel, sizeof shortLabel, "L%u", static_cast<unsigned>(position + 1) % 100u);
}

bool LogicSwitch::hasProportionalOutput() const
{
    return passesProportional(switch1, conditionA(), logicOperator) ||
           passesProportional(switch2, conditionB(), logicOperator) ||
           rampsOver(upType(), upTime) || rampsOver(downType(), downTime);
}

void LogicSwitch::setConditions(uint8_t a, uint8_t b)
{
    // Codes 2 and 1 pack to 0x12; the cast drops bits of b above its low four.
    conditions = static_cast<uint8_t>((a & 0x0F) | (b << 4));
}

void LogicSwitch::setChangeTypes(uint8_t up, uint8_t down)
{
    changeTypes = static_cast<uint8_t>((up & 0x0F) | (down << 4));
}

void appendLogicOperatorText(int32_t logicOperator, String& text)
{
    if (logicOperator >= LogicSwitch::OperatorAnd && logicOperator <= LogicSwitch::LastOperator) {
        text.append(OperatorTexts[logicOperator - LogicSwitch::OperatorAnd]);
    }
}
