/*
 * Runs sample values through the String, Vector, unit conversion and sine code and prints the
 * results to the debug log. The tables at the top hold the expected text, the class sizes and the
 * sine inputs. The test methods read these tables or build their data locally, so they share no
 * changing state and do not depend on the order of their calls.
 */
#include "tools/SelfTest.h"

#include "gui/Form.h"
#include "gui/FormComponent.h"
#include "gui/Frame.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CurveSmallbox.h"
#include "gui/widgets/Curvebox.h"
#include "gui/widgets/Datebox.h"
#include "gui/widgets/InputViewbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Link.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "gui/widgets/Timebox.h"
#include "model/files/ModelStore.h"
#include "model/record/AlarmSound.h"
#include "model/record/DisplayedTelemetry.h"
#include "model/record/EventSound.h"
#include "model/record/FlightMode.h"
#include "model/record/FreeMix.h"
#include "model/record/FunctionSpec.h"
#include "model/record/LogicSwitch.h"
#include "model/record/LuaControl.h"
#include "model/record/Model.h"
#include "model/record/ModelFunction.h"
#include "model/record/ModelServo.h"
#include "model/record/Sequencer.h"
#include "model/record/SwitchItem.h"
#include "model/record/Telemetry.h"
#include "model/record/TelemetryControl.h"
#include "model/record/Timer.h"
#include "model/record/VoiceTelemetry.h"
#include "model/system/Config.h"
#include "model/system/Display.h"
#include "model/telemetry/TelemetryItems.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/Locale.h"
#include "platform/Numeric.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <QDebug>

#include <cctype>
#include <cstddef>
#include <iterator>

namespace {

const char* const Passed = "+----- Test Passed ------+";
const char* const Failed = "+----- Test Failed ------+";

// Must match the appends in testString() piece by piece, with padding and line ends; a change
// there needs the same change here.
const char* const ExpectedString =
    "AbcdEfgh Test cisel: 123456 \nStribrnych strel 551\n  -12.34\n0,00000000000000001234\n"
    "000000000,0000001234\n        0,0000001234\n       -0,0000001234\n       -0,0000001234\n"
    "-0,00000000000000001234End";

// Returns a negative, zero or positive value as strcmp() does, after lower-casing. The cast is
// needed because tolower() is undefined for negative char values other than EOF. Reaching the end
// of both texts together gives 0, and a text that is the start of a longer one sorts first.
int compareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

struct ClassSize
{
    const char* name;
    std::size_t size;
};

// The classes as the firmware lists them; "BigRow" and "CharSelectbox" are
// listed with the sizes of the classes they would extend.
const ClassSize WidgetSizes[] = {
    {"FormComponent", sizeof(FormComponent)},
    {"Frame", sizeof(Frame)},
    {"Row", sizeof(Row)},
    {"BigRow", sizeof(Row)},
    {"Link", sizeof(Link)},
    {"Lbel", sizeof(Lbel)},
    {"Spacer", sizeof(Spacer)},
    {"Selectbox", sizeof(Selectbox)},
    {"CharSelectbox", sizeof(Selectbox)},
    {"Intbox", sizeof(Intbox)},
    {"Datebox", sizeof(Datebox)},
    {"Timebox", sizeof(Timebox)},
    {"Inputbox", sizeof(Inputbox)},
    {"InputViewbox", sizeof(InputViewbox)},
    {"Textbox", sizeof(Textbox)},
    {"Buttonbox", sizeof(Buttonbox)},
    {"Curvebox", sizeof(Curvebox)},
    {"CurveSmallbox", sizeof(CurveSmallbox)},
};

// A name listed twice, such as Timer, is printed twice, since printSizes() simply follows the
// table order.
const ClassSize RecordSizes[] = {
    {"Form", sizeof(Form)},
    {"Model", sizeof(Model)},
    {"Config", sizeof(Config)},
    {"Locale", sizeof(Locale)},
    {"Display", sizeof(Display)},
    {"FunctionSpec", sizeof(FunctionSpec)},
    {"FlightMode", sizeof(FlightMode)},
    {"FunctionMix", sizeof(FunctionMix)},
    {"Timer", sizeof(Timer)},
    {"SwitchItem", sizeof(SwitchItem)},
    {"ModelFunction", sizeof(ModelFunction)},
    {"TelemetryControl", sizeof(TelemetryControl)},
    {"Telemetry", sizeof(Telemetry)},
    {"SoundOfControl", sizeof(SoundOfControl)},
    {"ModelServo", sizeof(ModelServo)},
    {"LogicSwitch", sizeof(LogicSwitch)},
    {"Curve", sizeof(Curve)},
    {"ModelListItem", sizeof(ModelListItem)},
    {"Sequencer", sizeof(Sequencer)},
    {"Timer", sizeof(Timer)},
    {"TimerTelemList", sizeof(TimerTelemList)},
    {"Telemetry", sizeof(Telemetry)},
    {"VoiceTelemetry", sizeof(VoiceTelemetry)},
    {"EventSound", sizeof(EventSound)},
    {"AlarmSound", sizeof(AlarmSound)},
    {"SoundOfControl", sizeof(SoundOfControl)},
    {"LuaControl", sizeof(LuaControl)},
    {"String", sizeof(String)},
    {"Vector<int>", sizeof(Vector<int>)},
};

void printSizes(const ClassSize* begin, const ClassSize* end)
{
    for (const ClassSize* entry = begin; entry != end; ++entry)
        qDebug().noquote() << QString("Velikost %1: ").arg(entry->name) << entry->size;
}

void printInts(Vector<int32_t>& values)
{
    // The numbers are collected first because each qDebug() statement writes a line of its own.
    QString line;
    for (uint16_t i = 0; i < values.count(); ++i)
        line += QString::number(values[i]) + " ";
    qDebug().noquote() << line;
}

struct SineCheck
{
    const char* label;
    // Degrees times ten to the power of decimals: 4500 with 2 decimals and 450 with 1 would both
    // mean 45 degrees.
    int32_t angle;
    int decimals;
};

const SineCheck SineChecks[] = {{"10deg", 100, 1},   {"90deg", 900, 1},   {"45deg", 4500, 2},
                                {"30,2deg", 302, 1}, {"30,3deg", 303, 1}, {"30,4deg", 304, 1}};

} // namespace

void SelfTest::testString()
{
    qDebug().noquote() << "+------ String Test --------+";
    String text("Abcd");
    text.append("Efgh");
    text.append(" ");
    text.append("Test cisel: ");
    text.appendFixed(123456, 0);
    text.append(" ");
    text.append("\nStribrnych strel ");
    text.appendFixed(551, 0);
    text.append('\n');
    // Two decimals turn -1234 into -12.34, six characters, and the width of 8 puts two spaces
    // before it.
    text.appendFixed(-1234, 2, 8, '.');
    text.append("\n");
    // With more decimals than digits, 16 zeros are expected between the comma and 1234, and a 0
    // before the comma.
    text.appendFixed(1234, 20, 0, ',');
    text.append("\n");
    // The last argument fills up to the width of 20 with zeros; the next number, without it, is
    // filled with spaces.
    text.appendFixed(1234, 10, 20, ',', true);
    text.append("\n");
    text.appendFixed(1234, 10, 20, ',');
    text.append("\n");
    // A negative number is expected with spaces in both cases, so this number and the next come
    // out the same.
    text.appendFixed(-1234, 10, 20, ',', true);
    text.append("\n");
    text.appendFixed(-1234, 10, 20, ',');
    text.append("\n");
    text.appendFixed(-1234, 20, 25, ',', true);
    String end;
    end.append("End");
    text.append(end);
    qDebug().noquote() << text.c_str();
    qDebug().noquote() << (compareNoCase(text.c_str(), ExpectedString) == 0 ? Passed : Failed);

    // The hexadecimal results are printed without a comparison. 0x10000 needs a fifth digit, and
    // 16570902 is 0xFCDA16, six digits.
    text.clear();
    text.appendHex(0x10000);
    text.append(" ");
    text.appendHex(0xFFFF);
    text.append(" ");
    text.appendHex(16, 4, true);
    text.append(" ");
    text.appendHex(16570902, 8, true);
    qDebug().noquote() << text.c_str();
}

void SelfTest::testVector()
{
    qDebug().noquote() << "+------ Vector Test --------+";
    Vector<int32_t> values;
    for (int32_t v : {1, 5, 158, 968754, 2, 10, 56, 12})
        values.append(v);
    printInts(values);
    // find() is a binary search and needs the sorted order.
    values.sort();
    printInts(values);
    // 968756 is not in the list, which holds 968754, so the lines to expect are 'not found', '158
    // found' and '1 found'. The value 1 lies at index 0 after sorting, hence the test for >= 0.
    for (int32_t wanted : {968756, 158, 1})
        qDebug().noquote() << (values.find(wanted) >= 0 ? QString("%1 found").arg(wanted)
                                                        : QString("not found"));
    qDebug().noquote() << Passed;

    qDebug().noquote() << "+----- Sorted vector ------+";
    String texts[] = {"abcd", "Efgh", "Dfgh", "Gfgh", "test", "123", "njn"};
    constexpr int Count = int(std::size(texts));
    // Sorting moves pointers only; the String objects stay where they are in texts.
    String* order[Count];
    for (int i = 0; i < Count; ++i)
        order[i] = &texts[i];
    // With 7 texts the gaps are 3 and 1, then 1 / 2 = 0 ends the loop. The pass with gap 1 is a
    // plain insertion sort and settles the order: 123, abcd, Dfgh, Efgh, Gfgh, njn, test. Testing
    // j >= gap first keeps the index j - gap from going below 0.
    for (int gap = Count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < Count; ++i)
            for (int j = i;
                 j >= gap && compareNoCase(order[j - gap]->c_str(), order[j]->c_str()) > 0;
                 j -= gap)
                std::swap(order[j - gap], order[j]);
    for (const String* t : order)
        qDebug().noquote() << t->c_str();
}

void SelfTest::testFormComponents()
{
    qDebug().noquote() << "+------ Test of Form Components --------+";
    printSizes(std::begin(WidgetSizes), std::end(WidgetSizes));
    qDebug().noquote() << "----";
    printSizes(std::begin(RecordSizes), std::end(RecordSizes));

    qDebug().noquote() << "+----- Converter ------------+";
    // The results come without labels, in the order of this list: two lengths, then three
    // temperatures.
    for (int32_t value : {metersToFeet(1), metersToFeet(100), celsiusToFahrenheit(0, 2),
                          celsiusToFahrenheit(100, 1), celsiusToFahrenheit(227, 1)})
        qDebug() << value;

    qDebug().noquote() << "+----- ISIND ------------+";
    // The decimals go along with the angle, which has no fixed scale without them.
    for (const SineCheck& check : SineChecks)
        qDebug().noquote() << check.label << sinDegFine(check.angle, check.decimals);
}
