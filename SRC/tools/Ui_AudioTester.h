#pragma once

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The Audio Tester window: a row with "Run sinus", the path label and the
// output frequency, a two-column sample table, and the "Voice analyzer"
// group with its two file buttons.
class Ui_AudioTester
{
public:
    QGridLayout* gridLayout;
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton;
    QLabel* pathLabel;
    QLabel* label;
    QComboBox* freqBox;
    QTableWidget* table;
    QGroupBox* groupBox;
    QHBoxLayout* groupLayout;
    QPushButton* pushButton_2;
    QPushButton* pushButton_3;

    void setupUi(QFrame* AudioTester);
    void retranslateUi(QFrame* AudioTester);
};
