/*
 * Runs an expression through the device's own parser twice, once token by token and once as a
 * whole, and shows both outcomes. Each pass builds a fresh parser on its own copy of the text,
 * with exprTestIdentifier answering the names, so a syntax error in the evaluation does not
 * shorten the token list.
 */
#include "tools/ExpressionTester.h"

#include "devices/expr/ExprParser.h"
#include "tools/ExprTestIdentifier.h"
#include "ui_ExpressionTester.h"

namespace {

// Indexed by the token type that ExprParser::next() returns, so the order must follow the parser's
// type numbers.
constexpr const char* TokenNames[] = {
    "EEOF",     "SEMICOL",  "DASH",      "EQUAL",     "ASSIGN",      "LEQUAL",  "GEQUAL",
    "NEQUAL",   "LESSER",   "GREATER",   "LSHIFT",    "RSHIFT",      "PLUS",    "MINUS",
    "MUL",      "DIV",      "AND",       "OR",        "NOT",         "BIT_AND", "BIT_OR",
    "LBRACKET", "RBRACKET", "CONST_INT", "CONST_STR", "CONST_FLOAT", "ID"};
constexpr int FloatDigits = 6;

// The expression as the firmware holds it: UTF-8, cut to a String's length
// at a character boundary.
String firmwareText(const QString& expression)
{
    QByteArray bytes = expression.toUtf8();
    if (bytes.size() > String::MaxLength) {
        qsizetype cut = String::MaxLength;
        // Bytes of the form 10xxxxxx continue a character. If a three-byte character starts at
        // MaxLength - 1, the cut steps back one byte to its lead byte and drops it whole.
        while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return String(bytes.constData());
}

QString tokenValue(const ExprToken& token)
{
    switch (token.kind) {
    case ExprToken::KindInteger:
        return QString::number(token.value);
    case ExprToken::KindName:
        return QString::fromLocal8Bit(token.text, token.length);
    case ExprToken::KindFraction:
        return QString::number(double(token.fraction), 'g', FloatDigits);
    default:
        return {};
    }
}

} // namespace

ExpressionTester::ExpressionTester(QWidget* parent) : QDialog(parent), ui(new Ui_ExpressionTester)
{
    ui->setupUi(this);
}

ExpressionTester::~ExpressionTester()
{
    delete ui;
}

QString ExpressionTester::tokenList(const QString& expression)
{
    // The reader is given a pointer to this string, which therefore stands before it and outlives
    // it.
    const String text = firmwareText(expression);
    ExprParser reader;
    reader.init(exprTestIdentifier, nullptr);
    reader.setText(&text);
    QString list;
    ExprToken token;
    for (int32_t type = reader.next(token); type != EEOF; type = reader.next(token)) {
        // Negative types are errors and must leave the loop before TokenNames is indexed.
        if (type < 0) {
            list += QString("Lexical Error on line: %1").arg(reader.line);
            break;
        }
        list += QString(TokenNames[type]) + "\t" + tokenValue(token) + "\n";
    }
    return list;
}

QString ExpressionTester::result(const QString& expression)
{
    const String text = firmwareText(expression);
    ExprParser parser;
    parser.init(exprTestIdentifier, nullptr);
    const int32_t value = parser.evaluate(text);
    // hasError() is asked after evaluate(), since the number alone cannot tell a failed parse from
    // a valid result.
    return parser.hasError() ? QString("Error") : QString::number(value);
}

void ExpressionTester::on_evalBtn_clicked()
{
    const QString expression = ui->lineEdit->text();
    ui->resultBox->setPlainText(tokenList(expression));
    ui->lineEdit_2->setText(result(expression));
}
