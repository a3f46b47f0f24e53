/*
 * Fills a dialog with a single column of title, version line, notice, read-only key help and an OK
 * button. setupUi creates the widgets, calls retranslateUi for the texts and then connects the
 * button box to the dialog. The key help is assembled as HTML from a table of key and description
 * pairs. The widgets are children of the dialog, which deletes them.
 */
#include "host/Ui_HelpWindow.h"

#include <QCoreApplication>

namespace {

// Looks the text up in the "HelpWindow" context; without a matching translation the source text
// comes back.
QString tr(const char* text)
{
    return QCoreApplication::translate("HelpWindow", text);
}

// One line of the key help: the key part in bold, then the rest.
QString keyLine(const char* keys, const char* rest)
{
    // The two-argument arg() fills both places in one pass, so a percent sign and digit inside the
    // key text is not replaced again. Escaping turns the quotes of "menu" into entities.
    return QStringLiteral(
               "<p style=\"margin:0px;\"><span style=\"font-weight:700;\">%1</span>%2</p>")
        .arg(QString::fromUtf8(keys).toHtmlEscaped(), QString::fromUtf8(rest).toHtmlEscaped());
}

QString keyHelpHtml()
{
    // Each description brings its own separator, as keyLine() adds none. In the last row the dash
    // belongs to the key part and so is bold.
    static const char* const lines[][2] = {
        {"Spacebar", " - \"menu\" button emulation"},
        {"Enter, right arrow", " - \"enter\" button emulation"},
        {"Escape, left arrow", " - \"esc\" button emulation"},
        {"Up, Down arrows", " - navigation in the structure, rotary button emulation"},
        {"Numeric 1 to 5", " - F(1) to F(5) buttons emulation"},
        {"A to J keys", " - move Sa to Sj switch right"},
        {"Shift + A to J keys - ", "move Sa to Sj switch left"},
    };
    QString html = QStringLiteral(
        "<html><body style=\"font-family:'MS Shell Dlg 2'; font-size:8.25pt;\">"
        "<p style=\"margin:0px;\"><span style=\"font-size:10pt; font-weight:700; "
        "text-decoration:underline;\">Controls</span></p><p style=\"margin:0px;\"><br /></p>");
    for (const auto& line : lines)
        html += keyLine(line[0], line[1]);
    return html + QStringLiteral("</body></html>");
}

} // namespace

void Ui_HelpWindow::setupUi(QDialog* HelpWindow)
{
    if (HelpWindow->objectName().isEmpty())
        HelpWindow->setObjectName("HelpWindow");
    HelpWindow->resize(276, 369);
    gridLayout = new QGridLayout(HelpWindow);
    gridLayout->setObjectName("gridLayout");
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");

    label = new QLabel(HelpWindow);
    label->setObjectName("label");
    QFont titleFont = label->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    label->setFont(titleFont);
    label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label);

    version = new QLabel(HelpWindow);
    version->setObjectName("version");
    version->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout->addWidget(version);

    label_2 = new QLabel(HelpWindow);
    label_2->setObjectName("label_2");
    label_2->setWordWrap(true);
    label_2->setTextFormat(Qt::RichText);
    verticalLayout->addWidget(label_2);

    textEdit = new QTextEdit(HelpWindow);
    textEdit->setObjectName("textEdit");
    textEdit->setReadOnly(true);
    verticalLayout->addWidget(textEdit);

    buttonBox = new QDialogButtonBox(HelpWindow);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);

    gridLayout->addLayout(verticalLayout, 0, 0);

    // Writes to the labels and the text field, so it has to follow their creation.
    retranslateUi(HelpWindow);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, HelpWindow, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, HelpWindow, &QDialog::reject);
    QMetaObject::connectSlotsByName(HelpWindow);
}

void Ui_HelpWindow::retranslateUi(QDialog* HelpWindow)
{
    HelpWindow->setWindowTitle(tr("About"));
    label->setText(tr("Orvo KV/KW Emulator"));
    // Each call puts the plain word back, so a version number shown here must be set again after
    // retranslateUi.
    version->setText(tr("Version"));
    label_2->setText(
        tr("<html><body style=\"font-family:'MS Shell Dlg 2'; font-size:8pt;\"><p>A desktop "
           "emulator of the transmitter's firmware, for setting up and trying models, Lua "
           "applications and devices on the PC. Published by Orvo-Studio.</p></body></html>"));
    // setHtml replaces the old content, so a repeated call does not double the help.
    textEdit->setHtml(keyHelpHtml());
}
