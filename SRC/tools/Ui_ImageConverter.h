#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

// The Image Converter dialog: the row of file buttons and format choices,
// then the picture in a scroll area.
class Ui_ImageConverter
{
public:
    QVBoxLayout* verticalLayout_2;
    QHBoxLayout* horizontalLayout;
    QPushButton* openBtn;
    QCheckBox* smoothBox;
    QRadioButton* alphaRadio;
    QRadioButton* gray2Alpha;
    QRadioButton* rgbRadio;
    QRadioButton* rgbaRadio;
    QPushButton* saveBtn;
    QPushButton* closeBtn;
    QVBoxLayout* verticalLayout;
    QScrollArea* scrollArea;
    QWidget* scrollAreaWidgetContents;
    QVBoxLayout* verticalLayout_3;
    QWidget* pictureWidget;

    void setupUi(QDialog* ImageConverter);
    void retranslateUi(QDialog* ImageConverter);
};
