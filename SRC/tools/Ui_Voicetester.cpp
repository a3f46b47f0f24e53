/*
 * Builds the dialog in which a parameter, value, number of decimals and unit are chosen and the
 * resulting voice files are listed. setupUi fills the decimals and unit lists from the constant
 * arrays but leaves the parameter list empty, since Voicetester::loadNumbers fills it from a file.
 * retranslateUi then sets the texts, and the signals are connected last. Voicetester reads the
 * controls back when the process button is clicked.
 */
#include "tools/Ui_Voicetester.h"

#include "tools/ToolWidgets.h"

#include <QCoreApplication>

namespace {

constexpr int DialogWidth = 750;
constexpr int DialogHeight = 467;
// Bounds the value on both sides of zero. With two decimals Voicetester scales the largest value
// to 29999900, well inside a 32-bit integer; a much higher limit would need that conversion
// checked.
constexpr int ValueLimit = 299999;
constexpr int WideBoxWidth = 100;
constexpr int NarrowBoxWidth = 50;
// Voicetester uses the index of the chosen entry as the number of decimals, so entry i has to read
// i. Sorting the list differently or starting it at 1 would shift the scaling.
constexpr const char* DecimalChoices[] = {"0", "1", "2"};
// The chosen text itself is passed on as the unit when the parameter has no fixed one, so these
// entries are data and are not run through translation.
constexpr const char* UnitChoices[] = {"",    "l",   "hl", "ml", "gal", "floz", "kPa",
                                       "psi", "atm", "b",  "h",  "min", "m",    "km"};

// Taking the array by reference lets the compiler deduce its length, so lists of different sizes
// share this code and no count has to be kept in step.
template <int N> void addItems(QComboBox* box, const char* const (&items)[N])
{
    for (const char* item : items)
        box->addItem(item);
}

} // namespace

void Ui_Voicetester::setupUi(QDialog* Voicetester)
{
    if (Voicetester->objectName().isEmpty())
        Voicetester->setObjectName("Voicetester");
    Voicetester->resize(DialogWidth, DialogHeight);
    gridLayout = new QGridLayout(Voicetester);
    gridLayout->setObjectName("gridLayout");
    groupBox = namedWidget<QGroupBox>(Voicetester, "groupBox");
    verticalLayout = new QVBoxLayout(groupBox);
    verticalLayout->setObjectName("verticalLayout");
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");

    pushButton_3 = rowButton(groupBox, horizontalLayout, "pushButton_3");
    pushButton_2 = rowButton(groupBox, horizontalLayout, "pushButton_2");
    label = namedWidget<QLabel>(groupBox, "label");
    horizontalLayout->addWidget(label);
    comboBox = namedWidget<QComboBox>(groupBox, "comboBox");
    comboBox->setMinimumWidth(WideBoxWidth);
    horizontalLayout->addWidget(comboBox);
    horizontalLayout->addItem(expandingSpacer());
    label_2 = namedWidget<QLabel>(groupBox, "label_2");
    horizontalLayout->addWidget(label_2);
    doubleSpinBox = namedWidget<QDoubleSpinBox>(groupBox, "doubleSpinBox");
    doubleSpinBox->setRange(-ValueLimit, ValueLimit);
    doubleSpinBox->setMinimumWidth(WideBoxWidth);
    horizontalLayout->addWidget(doubleSpinBox);
    label_3 = namedWidget<QLabel>(groupBox, "label_3");
    horizontalLayout->addWidget(label_3);
    comboBox_2 = namedWidget<QComboBox>(groupBox, "comboBox_2");
    addItems(comboBox_2, DecimalChoices);
    comboBox_2->setMinimumWidth(NarrowBoxWidth);
    horizontalLayout->addWidget(comboBox_2);
    label_4 = namedWidget<QLabel>(groupBox, "label_4");
    horizontalLayout->addWidget(label_4);
    comboBox_3 = namedWidget<QComboBox>(groupBox, "comboBox_3");
    addItems(comboBox_3, UnitChoices);
    horizontalLayout->addWidget(comboBox_3);
    pushButton = rowButton(groupBox, horizontalLayout, "pushButton");
    // Makes Enter in the value box process the input. With no default set, the button box would
    // make Ok the default when shown, and Enter would close the dialog.
    pushButton->setDefault(true);
    verticalLayout->addLayout(horizontalLayout);
    textEdit = namedWidget<QTextEdit>(groupBox, "textEdit");
    verticalLayout->addWidget(textEdit);
    gridLayout->addWidget(groupBox, 0, 0);

    buttonBox = namedWidget<QDialogButtonBox>(Voicetester, "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonBox->setFocusPolicy(Qt::NoFocus);
    gridLayout->addWidget(buttonBox, 1, 0);

    retranslateUi(Voicetester);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, Voicetester, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, Voicetester, &QDialog::reject);
    // Object names decide which slot is connected: pushButton processes, pushButton_2 opens the
    // file and pushButton_3 lists drives.
    QMetaObject::connectSlotsByName(Voicetester);
}

void Ui_Voicetester::retranslateUi(QDialog* Voicetester)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("Voicetester", text); };
    Voicetester->setWindowTitle(tr("Voice Tester"));
    groupBox->setTitle(tr("Telemety -> Voice"));
    pushButton_3->setText(tr("Test"));
    pushButton_2->setText(tr("Open numbers.jsn..."));
    label->setText(tr("Parameter:"));
    label_2->setText(tr("Value:"));
    label_3->setText(tr("Decimals:"));
    label_4->setText(tr("Unit:"));
    pushButton->setText(tr("PROCESS!"));
}
