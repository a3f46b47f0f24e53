/*
 * Builds the content of one switch widget: a centred label with a horizontal slider below it,
 * without margins. SxControl creates this object, calls setupUi once and then sets the label text
 * itself, as retranslateUi touches only the window title.
 */
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

// The switch widget's name label above its slider (range 0..1, ticks above).
class Ui_SxControl
{
public:
    QVBoxLayout* verticalLayout;
    QLabel* label;
    QSlider* slider;

    void setupUi(QWidget* SxControl)
    {
        if (SxControl->objectName().isEmpty())
            SxControl->setObjectName("SxControl");
        verticalLayout = new QVBoxLayout(SxControl);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(SxControl);
        label->setObjectName("label");
        label->setAlignment(Qt::AlignCenter);
        verticalLayout->addWidget(label);
        slider = new QSlider(SxControl);
        slider->setObjectName("slider");
        slider->setFocusPolicy(Qt::NoFocus);
        // The minimum stays at QSlider's default of 0, so there are two positions until
        // SxControl::setMode lowers it to -1 for a third.
        slider->setMaximum(1);
        slider->setPageStep(1);
        slider->setOrientation(Qt::Horizontal);
        slider->setTickPosition(QSlider::TicksAbove);
        verticalLayout->addWidget(slider);
        retranslateUi(SxControl);
        QMetaObject::connectSlotsByName(SxControl);
    }

    void retranslateUi(QWidget* SxControl)
    {
        SxControl->setWindowTitle(QCoreApplication::translate("SxControl", "Form"));
    }
};
