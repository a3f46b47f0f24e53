#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

// The Device Localization window: a row with the device and translation
// buttons and the row-header size buttons, then the one-column table.
class Ui_localeDevConverter
{
public:
    QVBoxLayout* verticalLayout_2;
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QPushButton* pB_devOpen;
    QPushButton* pB_resizeM;
    QPushButton* pB_resizeP;
    QPushButton* pB_transOpen;
    QPushButton* pB_transSave;
    QPushButton* pB_Close;
    QTableWidget* dataTab;

    void setupUi(QWidget* localeDevConverter);
    void retranslateUi(QWidget* localeDevConverter);
};
