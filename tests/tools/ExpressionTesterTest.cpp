/*
 * Checks how the expression tester splits text into tokens, evaluates it and reports errors, first
 * through its static functions and then through the dialog's button. The identifier callback is
 * also called directly, to see both its value and its found flag.
 */
#include "ToolTest.h"

#include "tools/ExprTestIdentifier.h"
#include "tools/ExpressionTester.h"
#include "ui_ExpressionTester.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class ExpressionTesterTest : public ToolTest
{
};

TEST_F(ExpressionTesterTest, TokensAndResults)
{
    struct Case
    {
        const char* expression;
        const char* tokens;
        const char* result;
    };
    const Case cases[] = {
        {"", "", nullptr},
        {"1+2", "CONST_INT\t1\nPLUS\t\nCONST_INT\t2\n", "3"},
        {"max(3, 7)", "ID\tmax\nLBRACKET\t\nCONST_INT\t3\nDASH\t\nCONST_INT\t7\nRBRACKET\t\n", "7"},
        {"min(4,-2)*p(1)", nullptr, "-4"},
        {"in(3,1,2,3)", nullptr, "1"},
        {"in(4,1,2,3)", nullptr, "0"},
        {"2.5", "CONST_FLOAT\t2.5\n", nullptr},
        {"1 2", "CONST_INT\t1\nCONST_INT\t2\n", "Error"},
        {"1+\n#", "CONST_INT\t1\nPLUS\t\nLexical Error on line: 2", "Error"},
    };
    for (const Case& c : cases) {
        if (c.tokens) {
            EXPECT_EQ(ExpressionTester::tokenList(c.expression), c.tokens) << c.expression;
        }
        if (c.result) {
            EXPECT_EQ(ExpressionTester::result(c.expression), c.result) << c.expression;
        }
    }
    // A 302-character expression must end in the error text too.
    EXPECT_EQ(ExpressionTester::result(QString("1+") + QString(300, '1')), "Error");
}

TEST_F(ExpressionTesterTest, UnknownCallsAreLoggedAndGiveZero)
{
    // The unknown call counts as 0, so 5 + 0 leaves 5, while its name and arguments go to the log.
    EXPECT_EQ(ExpressionTester::result("5+volts(1,2)"), "5");
    EXPECT_TRUE(logLines().contains("volts = 1, 2, ")) << logLines().join("|").toStdString();

    uint8_t found = 0;
    const int32_t one[] = {4};
    EXPECT_EQ(exprTestIdentifier("p", 1, one, &found, nullptr), 5);
    EXPECT_EQ(found, 1);
    // Reset so that the 1 from the call before cannot show up in the next check. With two
    // arguments the value is still 5 but found stays 0, so the value alone does not tell whether a
    // call was recognised.
    found = 0;
    const int32_t two[] = {4, 5};
    EXPECT_EQ(exprTestIdentifier("p", 2, two, &found, nullptr), 5);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(exprTestIdentifier("in", 1, one, &found, nullptr), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(exprTestIdentifier("max", 0, one, &found, nullptr), 0);
    EXPECT_EQ(found, 0);
}

TEST_F(ExpressionTesterTest, EvaluateButtonFillsTheListAndTheResult)
{
    ExpressionTester tester;
    Ui_ExpressionTester* ui = tester.widgets();
    // max gives 7, and shifting it left by one gives 14.
    ui->lineEdit->setText("max(3, 7) << 1");
    QTest::mouseClick(ui->evalBtn, Qt::LeftButton);
    EXPECT_TRUE(ui->resultBox->toPlainText().startsWith("ID\tmax\n"));
    EXPECT_TRUE(ui->resultBox->toPlainText().contains("LSHIFT"));
    EXPECT_EQ(ui->lineEdit_2->text(), "14");
    EXPECT_TRUE(ui->lineEdit_2->isReadOnly());
}

} // namespace
