#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

// The Expression Tester dialog: the expression with "Evaluate", the token
// list, the result and the Ok/Cancel buttons.
class Ui_ExpressionTester
{
public:
    QGridLayout* gridLayout;
    QHBoxLayout* horizontalLayout;
    QLineEdit* lineEdit;
    QPushButton* evalBtn;
    QTextEdit* resultBox;
    QLineEdit* lineEdit_2;
    QDialogButtonBox* buttonBox;

    void setupUi(QDialog* ExpressionTester);
    void retranslateUi(QDialog* ExpressionTester);
};
