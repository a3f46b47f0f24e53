/*
 * Checks the emulated model answers and the conversions between calendar dates and seconds counted
 * from 1 January 2000. Dates come from a small helper, are turned into seconds and, in the table
 * test, back again, so both directions have to agree. The other clock tests cover weekdays, the
 * century rule, fields out of range, the debug print and the clock with its fixed date.
 */
#include "platform/EmulatedHardware.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <string>

namespace {

// Narrows the values without checking them, so a test can ask for month 0 or 13. Fields it does
// not take, such as weekday, stay zero.
DateTime date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DateTime value{};
    value.year = static_cast<uint16_t>(year);
    value.month = static_cast<uint8_t>(month);
    value.day = static_cast<uint8_t>(day);
    value.hour = static_cast<uint8_t>(hour);
    value.minute = static_cast<uint8_t>(minute);
    value.second = static_cast<uint8_t>(second);
    return value;
}

// Global because a Qt message handler is a plain function pointer, and a lambda that converts to
// one cannot capture.
std::string lastDebugLine;

} // namespace

TEST(EmulatedHardware, AnswersAsTheSecondSeriesWithThe868Module)
{
    EXPECT_TRUE(hwIsKwModel());
    const bool otherAnswers[] = {hwIs14ChannelA(),     hwIs14ChannelB(),    hwIs14ChannelC(),
                                 hwIs14ChannelD(),     rf900Is902to928(),   rf900Is918to926(),
                                 rf900Is920to925(),    rf900Is916Group(),   rf900Is916to928(),
                                 rf900Is916to928Alt(), rf900RegionLocked(), hwPowerRequest()};
    for (const bool answer : otherAnswers)
        EXPECT_FALSE(answer);
    EXPECT_EQ(removeModelFile("./Model/x.mdl"), 0);
}

TEST(Clock, DateToSeconds)
{
    // 1 March 2000 is 31 + 29 = 60 days in, and 60 * 86400 = 5184000. The dates from 2100 on need
    // more than 31 bits, so the count has to stay unsigned.
    const struct
    {
        DateTime date;
        uint32_t seconds;
    } cases[] = {
        {date(2000, 1, 1), 0},           {date(2000, 3, 1), 5184000},
        {date(2001, 1, 1), 31622400},    {date(2000, 1, 1, 1, 2, 3), 3723},
        {date(2100, 3, 1), 3160857600u}, {date(2101, 1, 1), 3187296000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateTimeToSeconds(&c.date), c.seconds) << +c.date.year;
        DateTime back{};
        secondsToDateTime(c.seconds, &back);
        EXPECT_EQ(+back.year, +c.date.year);
        EXPECT_EQ(back.month, c.date.month);
        EXPECT_EQ(back.day, c.date.day);
        EXPECT_EQ(back.hour, c.date.hour);
        EXPECT_EQ(back.minute, c.date.minute);
        EXPECT_EQ(back.second, c.date.second);
    }
}

TEST(Clock, SecondsToDateWeekdays)
{
    DateTime value{};
    secondsToDateTime(0, &value);
    // 1 January 2000 was a Saturday, 6, and 1 January 2001 a Monday, 1.
    EXPECT_EQ(value.weekday, 6);
    secondsToDateTime(5184000, &value);
    EXPECT_EQ(value.month, 3);
    EXPECT_EQ(value.day, 1);
    secondsToDateTime(31622400, &value);
    EXPECT_EQ(value.weekday, 1);
    EXPECT_EQ(+value.year, 2001);
}

TEST(Clock, Year2100IsNotALeapYear)
{
    // 2100 divides by 100 but not by 400, so one second after this moment is 1 March, not 29
    // February.
    DateTime february28 = date(2100, 2, 28, 23, 59, 59);
    DateTime value{};
    secondsToDateTime(dateTimeToSeconds(&february28) + 1, &value);
    EXPECT_EQ(+value.year, 2100);
    EXPECT_EQ(value.month, 3);
    EXPECT_EQ(value.day, 1);
    EXPECT_EQ(value.hour, 0);
}

TEST(Clock, OutOfRangeFieldsStayInsideTheTables)
{
    const DateTime month0 = date(2000, 0, 1);
    const DateTime month13 = date(2000, 13, 1);
    const DateTime day0 = date(2000, 1, 0);
    const DateTime year1999 = date(1999, 1, 1);
    const DateTime december = date(2000, 12, 1);
    // A month or day of 0 and a year before 2000 give the start of the count; month 13 counts as
    // month 12.
    EXPECT_EQ(dateTimeToSeconds(&month0), 0u);
    EXPECT_EQ(dateTimeToSeconds(&month13), dateTimeToSeconds(&december));
    EXPECT_EQ(dateTimeToSeconds(&day0), 0u);
    EXPECT_EQ(dateTimeToSeconds(&year1999), 0u);
}

TEST(Clock, DebugPrintDateNormalisesAndLogs)
{
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            lastDebugLine = text.toStdString();
        });
    DateTime value = date(2012, 3, 1);
    value.weekday = 0;
    EXPECT_EQ(debugPrintDate(&value), 1);
    // Put back before the checks, so later messages reach the earlier handler again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(lastDebugLine, "Date: 1. 3. 2012, day: 4");
    EXPECT_EQ(value.weekday, 4);
}

TEST(Clock, RealTimeClockReadsTheFixedDate)
{
    DateTime value{};
    value.reserved8 = 9;
    value.reserved16 = 9;
    EXPECT_EQ(rtcReadDateTime(&value), 1);
    EXPECT_EQ(+value.year, 2012);
    EXPECT_EQ(value.month, 3);
    EXPECT_EQ(value.day, 1);
    // Not worked out from the date: debugPrintDate gives 4 for the same day.
    EXPECT_EQ(value.weekday, 1);
    EXPECT_EQ(value.hour, 12);
    EXPECT_EQ(value.minute, 22);
    EXPECT_LT(value.second, 60);
    EXPECT_EQ(value.reserved8, 0);
    EXPECT_EQ(+value.reserved16, 0);
}
