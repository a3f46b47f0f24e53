/*
 * Runs the checks of SelfTest and compares what they print. Their output arrives through Qt's
 * message handler, which ToolTest collects with one list entry per message, so each test calls one
 * function and then reads logLines() by position or relative to a marker line.
 */
#include "ToolTest.h"

#include "tools/SelfTest.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class SelfTestTest : public ToolTest
{
protected:
    // Gives the message offset places from the first one equal to marker, -1 being the one before
    // it. An unknown marker gives "<missing>" and a place past the end an empty string, so a wrong
    // log fails the comparison and not the access.
    QString after(const QString& marker, int offset) const
    {
        const qsizetype at = logLines().indexOf(marker);
        return at < 0 ? QString("<missing>") : logLines().value(at + offset);
    }
};

TEST_F(SelfTestTest, StringTestPassesAndPrintsTheHexLine)
{
    SelfTest::testString();
    ASSERT_EQ(logLines().size(), 4);
    EXPECT_EQ(logLines()[0], "+------ String Test --------+");
    // A message may hold line breaks and still counts as one entry, hence four in all.
    EXPECT_TRUE(logLines()[1].startsWith("AbcdEfgh Test cisel: 123456 \nStribrnych strel 551\n"));
    EXPECT_EQ(logLines()[2], "+----- Test Passed ------+") << logLines()[1].toStdString();
    EXPECT_EQ(logLines()[3], "10000 FFFF 0010 00FCDA16");
}

TEST_F(SelfTestTest, VectorTestPrintsSortedValuesSearchesAndTexts)
{
    SelfTest::testVector();
    // The texts are sorted without regard to case: abcd stands before Dfgh, which a comparison by
    // character code would reverse.
    const QStringList expected = {"+------ Vector Test --------+",
                                  "1 5 158 968754 2 10 56 12 ",
                                  "1 2 5 10 12 56 158 968754 ",
                                  "not found",
                                  "158 found",
                                  "1 found",
                                  "+----- Test Passed ------+",
                                  "+----- Sorted vector ------+",
                                  "123",
                                  "abcd",
                                  "Dfgh",
                                  "Efgh",
                                  "Gfgh",
                                  "njn",
                                  "test"};
    EXPECT_EQ(logLines(), expected);
}

TEST_F(SelfTestTest, ComponentReportListsRecordSizesAndChecks)
{
    SelfTest::testFormComponents();
    EXPECT_EQ(logLines().first(), "+------ Test of Form Components --------+");
    EXPECT_EQ(logLines().filter("Velikost ").size(), 47);
    // Records whose size the files and the device bus fix.
    for (const char* line : {"Velikost SwitchItem:  7", "Velikost Telemetry:  63"})
        EXPECT_TRUE(logLines().contains(line)) << line;
    const QRegularExpression sizeLine("^Velikost [A-Za-z<>]+:  [0-9]+$");
    for (const QString& line : logLines().filter("Velikost "))
        EXPECT_TRUE(sizeLine.match(line).hasMatch()) << line.toStdString();
    // indexOf() compares whole messages, so "----" does not match the longer heading lines.
    EXPECT_TRUE(after("----", -1).startsWith("Velikost CurveSmallbox: "));
    EXPECT_TRUE(after("----", 1).startsWith("Velikost Form: "));
    EXPECT_EQ(after("+----- Converter ------------+", 1), "3");
    EXPECT_EQ(after("+----- Converter ------------+", 2), "328");
    EXPECT_EQ(after("+----- Converter ------------+", 3), "3200");
    EXPECT_EQ(after("+----- Converter ------------+", 4), "500");
    EXPECT_EQ(after("+----- Converter ------------+", 5), "729");
    EXPECT_TRUE(after("+----- ISIND ------------+", 2).startsWith("90deg "));
    EXPECT_EQ(logLines().last().section(' ', 0, 0), "30,4deg");
}

} // namespace
