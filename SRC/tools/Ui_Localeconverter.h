#pragma once

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The Localization window: a row with the language choice and the file
// buttons, then the one-column table of translations.
class Ui_Localeconverter
{
public:
    QVBoxLayout* verticalLayout_2;
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QComboBox* comboBox;
    QPushButton* pushButton;
    QPushButton* pushButton_2;
    QPushButton* pushButton_5;
    QPushButton* pushButton_4;
    QPushButton* pushButton_6;
    QPushButton* pushButton_3;
    QTableWidget* table;

    void setupUi(QFrame* Localeconverter);
    void retranslateUi(QFrame* Localeconverter);
};
