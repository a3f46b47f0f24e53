/*
 * Builds a translation window with a language list, file buttons and a one-column table. setupUi
 * nests the button row and the table in an inner layout, calls retranslateUi for the texts, then
 * connects slots by object name. The host is a QFrame and not a QDialog, so there is no accept or
 * reject to connect, and closing has to come from a slot or the window system.
 */
#include "tools/Ui_Localeconverter.h"

#include "tools/ToolFonts.h"
#include "tools/ToolWidgets.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace {

constexpr int WindowWidth = 713;
constexpr int WindowHeight = 538;
constexpr int TableMinimumWidth = 691;
constexpr int DefaultSectionSize = 300;
// Must equal the number of entries in LanguageCodes, now 11. It is used as the visible item limit,
// so the list opens in full without scrolling; a code added without raising it would put the list
// into a scrolling view.
constexpr int LanguageEntries = 11;
constexpr const char* LanguageCodes[] = {"",   "cz", "de", "en", "fr", "it",
                                         "es", "pt", "se", "zh", "jp"};

} // namespace

void Ui_Localeconverter::setupUi(QFrame* Localeconverter)
{
    if (Localeconverter->objectName().isEmpty())
        Localeconverter->setObjectName("Localeconverter");
    // Blocks input to the application's other windows while this one is open. Qt applies a
    // modality change when a window is shown, so it belongs here, before that happens.
    Localeconverter->setWindowModality(Qt::ApplicationModal);
    Localeconverter->resize(WindowWidth, WindowHeight);
    Localeconverter->setFrameShape(QFrame::StyledPanel);
    Localeconverter->setFrameShadow(QFrame::Raised);
    verticalLayout_2 = new QVBoxLayout(Localeconverter);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");

    comboBox = new QComboBox(Localeconverter);
    comboBox->setObjectName("comboBox");
    for (const char* code : LanguageCodes)
        comboBox->addItem(code);
    comboBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    comboBox->setMaxVisibleItems(LanguageEntries);
    horizontalLayout->addWidget(comboBox);
    horizontalLayout->addItem(expandingSpacer());
    // rowButton is handed the layout, so these buttons get no addWidget call here. The spacers
    // between the calls divide the row into the language list, open and save, CSV import and
    // export, and header and close.
    pushButton = rowButton(Localeconverter, horizontalLayout, "pushButton");
    pushButton_2 = rowButton(Localeconverter, horizontalLayout, "pushButton_2");
    horizontalLayout->addItem(expandingSpacer());
    pushButton_5 = rowButton(Localeconverter, horizontalLayout, "pushButton_5");
    pushButton_4 = rowButton(Localeconverter, horizontalLayout, "pushButton_4");
    horizontalLayout->addItem(expandingSpacer());
    pushButton_6 = rowButton(Localeconverter, horizontalLayout, "pushButton_6");
    pushButton_3 = rowButton(Localeconverter, horizontalLayout, "pushButton_3");
    verticalLayout->addLayout(horizontalLayout);

    table = new QTableWidget(Localeconverter);
    table->setObjectName("table");
    table->setColumnCount(1);
    // The heading item is created without text because retranslateUi fetches it with
    // horizontalHeaderItem(0), which returns null for a heading that was never set.
    table->setHorizontalHeaderItem(0, new QTableWidgetItem());
    table->setMinimumWidth(TableMinimumWidth);
    QFont font(ToolMonospaceFamily);
    font.setWeight(QFont::Bold);
    table->setFont(font);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->horizontalHeader()->setCascadingSectionResizes(true);
    table->horizontalHeader()->setDefaultSectionSize(DefaultSectionSize);
    verticalLayout->addWidget(table);
    verticalLayout_2->addLayout(verticalLayout);

    retranslateUi(Localeconverter);
    // The slot names follow the numbered object names, as in on_pushButton_5_clicked for the CSV
    // import, so renaming a button silently disconnects its slot.
    QMetaObject::connectSlotsByName(Localeconverter);
}

void Ui_Localeconverter::retranslateUi(QFrame* Localeconverter)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("Localeconverter", text); };
    Localeconverter->setWindowTitle(tr("Frame"));
    pushButton->setText(tr("Open..."));
    pushButton_2->setText(tr("Save..."));
    pushButton_5->setText(tr("Import CSV..."));
    pushButton_4->setText(tr("Export CSV..."));
    pushButton_6->setText(tr("Save header..."));
    pushButton_3->setText(tr("Close"));
    table->horizontalHeaderItem(0)->setText(tr("Translated text"));
}
