/*
 * Builds a window for editing translations held on a device: a button row above a table with one
 * column. setupUi creates the row and the table, tunes both table headers, then lets retranslateUi
 * set texts and tooltips before slots are connected by object name. The table starts without rows,
 * so whatever fills it has to add them.
 */
#include "tools/Ui_localeDevConverter.h"

#include "tools/ToolFonts.h"
#include "tools/ToolWidgets.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace {

constexpr int WindowWidth = 773;
constexpr int WindowHeight = 582;
constexpr int TableMinimumWidth = 691;
constexpr int SizeButtonWidth = 25;
constexpr int HorizontalMinimumSection = 19;
constexpr int VerticalMinimumSection = 30;
constexpr int DefaultSectionSize = 300;

} // namespace

void Ui_localeDevConverter::setupUi(QWidget* localeDevConverter)
{
    if (localeDevConverter->objectName().isEmpty())
        localeDevConverter->setObjectName("localeDevConverter");
    localeDevConverter->resize(WindowWidth, WindowHeight);
    verticalLayout_2 = new QVBoxLayout(localeDevConverter);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");

    pB_devOpen = rowButton(localeDevConverter, horizontalLayout, "pB_devOpen");
    pB_resizeM = rowButton(localeDevConverter, horizontalLayout, "pB_resizeM");
    pB_resizeM->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // Only an upper limit, so the layout may make this button narrower than 25 pixels, while
    // pB_resizeP below is held at exactly 25.
    pB_resizeM->setMaximumWidth(SizeButtonWidth);
    pB_resizeP = rowButton(localeDevConverter, horizontalLayout, "pB_resizeP");
    pB_resizeP->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    pB_resizeP->setFixedWidth(SizeButtonWidth);
    // The spacers separate the device and size buttons from the translation file buttons, and
    // those from the close button.
    horizontalLayout->addItem(expandingSpacer());
    pB_transOpen = rowButton(localeDevConverter, horizontalLayout, "pB_transOpen");
    pB_transSave = rowButton(localeDevConverter, horizontalLayout, "pB_transSave");
    horizontalLayout->addItem(expandingSpacer());
    pB_Close = rowButton(localeDevConverter, horizontalLayout, "pB_Close");
    verticalLayout->addLayout(horizontalLayout);

    dataTab = new QTableWidget(localeDevConverter);
    dataTab->setObjectName("dataTab");
    dataTab->setColumnCount(1);
    auto* header = new QTableWidgetItem();
    // The heading carries its own bold font, so it stands out although the table itself is given
    // the monospaced family at normal weight.
    QFont bold;
    bold.setWeight(QFont::Bold);
    header->setFont(bold);
    // The table takes ownership of the item. It has to be set before retranslateUi, which writes
    // the heading through horizontalHeaderItem(0) and would otherwise get a null pointer.
    dataTab->setHorizontalHeaderItem(0, header);
    dataTab->setMinimumWidth(TableMinimumWidth);
    dataTab->setFont(QFont(ToolMonospaceFamily));
    QHeaderView* columns = dataTab->horizontalHeader();
    columns->setCascadingSectionResizes(true);
    columns->setMinimumSectionSize(HorizontalMinimumSection);
    columns->setDefaultSectionSize(DefaultSectionSize);
    // The single column is also the last one, so it stretches to the table's full width and the
    // default section size does not limit what is seen.
    columns->setStretchLastSection(true);
    QHeaderView* rows = dataTab->verticalHeader();
    rows->setVisible(true);
    rows->setCascadingSectionResizes(false);
    // Rows cannot be made lower than 30 pixels, by the user or by code that resizes them through
    // this header.
    rows->setMinimumSectionSize(VerticalMinimumSection);
    rows->setDefaultSectionSize(DefaultSectionSize);
    rows->setStretchLastSection(true);
    verticalLayout->addWidget(dataTab);
    verticalLayout_2->addLayout(verticalLayout);

    retranslateUi(localeDevConverter);
    // Slots have to be named after the object names, as in on_pB_devOpen_clicked, and are looked
    // up in the widget passed in.
    QMetaObject::connectSlotsByName(localeDevConverter);
}

// Can be called again after a language change: it only replaces texts and tooltips and leaves the
// table's rows alone.
void Ui_localeDevConverter::retranslateUi(QWidget* localeDevConverter)
{
    auto tr = [](const char* text) {
        return QCoreApplication::translate("localeDevConverter", text);
    };
    localeDevConverter->setWindowTitle(tr("Form"));
    pB_devOpen->setText(tr("Open device"));
    pB_resizeM->setText(tr("-"));
    pB_resizeM->setToolTip(tr("Row header size -"));
    pB_resizeP->setText(tr("+"));
    pB_resizeP->setToolTip(tr("Row header size +"));
    pB_transOpen->setText(tr("Open translation..."));
    pB_transSave->setText(tr("Save translation..."));
    pB_Close->setText(tr("Close"));
    dataTab->horizontalHeaderItem(0)->setText(tr("Translated text"));
}
