/*
 * Builds the widgets of the audio tester frame and sets their texts. setupUi() creates them from
 * top to bottom: a row with a button, the path and the output frequency, then a two-column table,
 * then a group box with two buttons. It leaves the pointers in the members and calls
 * retranslateUi() near its end, because that method needs the widgets to exist.
 */
#include "tools/Ui_AudioTester.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QStringList>

namespace {

constexpr int TableMinimumWidth = 691;
constexpr const char* Frequencies[] = {"8000",  "11250", "16000", "22500",
                                       "24000", "32000", "44100", "48000"};

} // namespace

void Ui_AudioTester::setupUi(QFrame* AudioTester)
{
    // A name the caller has already set is kept.
    if (AudioTester->objectName().isEmpty())
        AudioTester->setObjectName("AudioTester");
    gridLayout = new QGridLayout(AudioTester);
    gridLayout->setObjectName("gridLayout");
    // Created without a parent; addLayout() below hands it to the grid, and so to the frame.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    pushButton = new QPushButton(AudioTester);
    pushButton->setObjectName("pushButton");
    horizontalLayout->addWidget(pushButton);
    pathLabel = new QLabel(AudioTester);
    pathLabel->setObjectName("pathLabel");
    horizontalLayout->addWidget(pathLabel);
    label = new QLabel(AudioTester);
    label->setObjectName("label");
    horizontalLayout->addWidget(label);
    freqBox = new QComboBox(AudioTester);
    freqBox->setObjectName("freqBox");
    for (const char* frequency : Frequencies)
        freqBox->addItem(frequency);
    horizontalLayout->addWidget(freqBox);
    verticalLayout->addLayout(horizontalLayout);

    table = new QTableWidget(AudioTester);
    table->setObjectName("table");
    // The columns must exist before retranslateUi() sets the header labels, which apply to
    // existing columns only.
    table->setColumnCount(2);
    table->setMinimumWidth(TableMinimumWidth);
    table->setFont(QFont("Courier New"));
    verticalLayout->addWidget(table);

    groupBox = new QGroupBox(AudioTester);
    groupBox->setObjectName("groupBox");
    // Installed on groupBox itself, so the two buttons are laid out inside the box and move with
    // it.
    groupLayout = new QHBoxLayout(groupBox);
    pushButton_2 = new QPushButton(groupBox);
    pushButton_2->setObjectName("pushButton_2");
    groupLayout->addWidget(pushButton_2);
    pushButton_3 = new QPushButton(groupBox);
    pushButton_3->setObjectName("pushButton_3");
    groupLayout->addWidget(pushButton_3);
    verticalLayout->addWidget(groupBox);

    gridLayout->addLayout(verticalLayout, 0, 0);
    retranslateUi(AudioTester);
    // Connects a slot of the frame named like on_pushButton_2_clicked() to the child with that
    // object name, so it must come after the widgets are created and named.
    QMetaObject::connectSlotsByName(AudioTester);
}

// Creates nothing, so it can be called again after a change of language; that also sets pathLabel
// back to '...'.
void Ui_AudioTester::retranslateUi(QFrame* AudioTester)
{
    AudioTester->setWindowTitle(QCoreApplication::translate("AudioTester", "AudioTester"));
    pushButton->setText(QCoreApplication::translate("AudioTester", "Run sinus"));
    pathLabel->setText("...");
    label->setText(QCoreApplication::translate("AudioTester", "Output frequency"));
    table->setHorizontalHeaderLabels({QCoreApplication::translate("AudioTester", "Sample Left"),
                                      QCoreApplication::translate("AudioTester", "Sample right")});
    groupBox->setTitle(QCoreApplication::translate("AudioTester", "Voice analyzer"));
    pushButton_2->setText(QCoreApplication::translate("AudioTester", "Open file for recognition"));
    pushButton_3->setText(
        QCoreApplication::translate("AudioTester", "Open file for voice activity"));
}
