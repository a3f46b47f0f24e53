/*
 * Stores pointers to the parts of one dialog so that the code behind it can reach them by name.
 * They hold no usable value until setupUi has run, and nothing here deletes them: the widgets
 * belong to the dialog's Qt object tree.
 */
#pragma once

#include "tools/CharacterWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

// The Font Converter dialog: the font row, the language-file row, the
// "Advanced" group of fixed-cell settings, and the glyph preview.
class Ui_FontConverter
{
public:
    QVBoxLayout* verticalLayout;
    QFrame* frame;
    QVBoxLayout* verticalLayout_3;
    QHBoxLayout* horizontalLayout;
    QLabel* label;
    QFontComboBox* fontComboBox;
    QComboBox* styleComboBox;
    QLabel* label_5;
    QSpinBox* fontHeightSpin;
    QCheckBox* boxMonochrom;
    QCheckBox* box4bpp;
    QPushButton* showBtn;
    QPushButton* saveBtn;
    QHBoxLayout* horizontalLayout_3;
    QPushButton* btnAnalyze;
    QLabel* label_6;
    QLineEdit* lnLangCode;
    QGroupBox* groupAdvanced;
    QHBoxLayout* horizontalLayout_2;
    QLabel* label_2;
    QSpinBox* widthSpin;
    QLabel* label_3;
    QSpinBox* heightSpin;
    QLabel* label_4;
    QSpinBox* offsetLeftSpin;
    QSpinBox* offsetSpin;
    QVBoxLayout* layoutSharpen;
    QLabel* lblSharpen;
    QLabel* lblSmoothLvl;
    QSlider* sldSmooth;
    QScrollArea* scrollArea;
    CharacterWidget* characterWidget;

    // Call once, before using a member or calling retranslateUi. A second call on the same dialog
    // would create another set of widgets and overwrite these pointers.
    void setupUi(QDialog* FontConverter);
    void retranslateUi(QDialog* FontConverter);
};
