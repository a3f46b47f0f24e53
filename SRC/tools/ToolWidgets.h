#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

// Small builders the tools' hand-written forms share.

// A new widget with its object name.
template <class Widget> Widget* namedWidget(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// A named push button appended to a row.
inline QPushButton* rowButton(QWidget* parent, QBoxLayout* row, const char* name)
{
    auto* button = namedWidget<QPushButton>(parent, name);
    row->addWidget(button);
    return button;
}

// The 40 x 20 spacer that pushes the widgets after it to the right.
inline QSpacerItem* expandingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
