#pragma once

#include <QDialog>
#include <QString>

class Ui_ExpressionTester;

// The Expression Tester: lists the tokens of an expression of the device
// description language with their values and shows its integer result
// ("Error" when it does not parse). Window thread only.
class ExpressionTester : public QDialog
{
    Q_OBJECT

public:
    explicit ExpressionTester(QWidget* parent = nullptr);
    ~ExpressionTester() override;

    // One line per token: its name, a tab and its value; a lexical error
    // ends the list with its line.
    static QString tokenList(const QString& expression);
    // The result in decimal, or "Error".
    static QString result(const QString& expression);

    Ui_ExpressionTester* widgets() const { return ui; }

private slots:
    void on_evalBtn_clicked();

private:
    Ui_ExpressionTester* ui;
};
