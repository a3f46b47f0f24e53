#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// The Voice Tester dialog: the file button, the parameter, value, decimals
// and unit row with "PROCESS!", the result text and the Ok button.
class Ui_Voicetester
{
public:
    QGridLayout* gridLayout;
    QGroupBox* groupBox;
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton_3;
    QPushButton* pushButton_2;
    QLabel* label;
    QComboBox* comboBox;
    QLabel* label_2;
    QDoubleSpinBox* doubleSpinBox;
    QLabel* label_3;
    QComboBox* comboBox_2;
    QLabel* label_4;
    QComboBox* comboBox_3;
    QPushButton* pushButton;
    QTextEdit* textEdit;
    QDialogButtonBox* buttonBox;

    void setupUi(QDialog* Voicetester);
    void retranslateUi(QDialog* Voicetester);
};
