/*
 * Builds an evaluate-and-show dialog and wires its closing buttons. setupUi creates the widgets
 * inside the dialog, so Qt frees them with it, then calls retranslateUi for the texts and connects
 * signals last. retranslateUi relies on the pointers setupUi has stored, and can be run again
 * later to refresh the texts.
 */
#include "tools/Ui_ExpressionTester.h"

#include <QCoreApplication>

namespace {

constexpr int DialogWidth = 717;
constexpr int DialogHeight = 467;

} // namespace

void Ui_ExpressionTester::setupUi(QDialog* ExpressionTester)
{
    if (ExpressionTester->objectName().isEmpty())
        ExpressionTester->setObjectName("ExpressionTester");
    ExpressionTester->resize(DialogWidth, DialogHeight);
    gridLayout = new QGridLayout(ExpressionTester);
    gridLayout->setObjectName("gridLayout");
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    lineEdit = new QLineEdit(ExpressionTester);
    lineEdit->setObjectName("lineEdit");
    horizontalLayout->addWidget(lineEdit);
    evalBtn = new QPushButton(ExpressionTester);
    evalBtn->setObjectName("evalBtn");
    // As the default button it is clicked by Enter in the expression line. Without an explicit
    // default, a QDialogButtonBox makes its own accepting button the default when shown, and Enter
    // would close the dialog.
    evalBtn->setDefault(true);
    horizontalLayout->addWidget(evalBtn);
    gridLayout->addLayout(horizontalLayout, 0, 0);
    resultBox = new QTextEdit(ExpressionTester);
    resultBox->setObjectName("resultBox");
    gridLayout->addWidget(resultBox, 1, 0);
    lineEdit_2 = new QLineEdit(ExpressionTester);
    lineEdit_2->setObjectName("lineEdit_2");
    lineEdit_2->setReadOnly(true);
    gridLayout->addWidget(lineEdit_2, 2, 0);
    buttonBox = new QDialogButtonBox(ExpressionTester);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 3, 0);

    retranslateUi(ExpressionTester);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, ExpressionTester, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, ExpressionTester, &QDialog::reject);
    // Matches slots of the dialog such as on_evalBtn_clicked against object names, so it has to
    // follow the setObjectName calls.
    QMetaObject::connectSlotsByName(ExpressionTester);
}

void Ui_ExpressionTester::retranslateUi(QDialog* ExpressionTester)
{
    auto tr = [](const char* text) {
        return QCoreApplication::translate("ExpressionTester", text);
    };
    ExpressionTester->setWindowTitle(tr("Dialog"));
    evalBtn->setText(tr("Evaluate"));
}
