#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

// The About window: title, version line, publisher's notice, key help and
// an OK button.
class Ui_HelpWindow
{
public:
    QGridLayout* gridLayout;
    QVBoxLayout* verticalLayout;
    QLabel* label;
    QLabel* version;
    QLabel* label_2;
    QTextEdit* textEdit;
    QDialogButtonBox* buttonBox;

    void setupUi(QDialog* HelpWindow);
    void retranslateUi(QDialog* HelpWindow);
};
