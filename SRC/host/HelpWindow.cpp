/*
 * Builds the dialog from its generated form and fills in the version line; it deletes itself on
 * closing, so create it with new.
 */
#include "host/HelpWindow.h"

#include "ui_HelpWindow.h"

const char* const HelpWindow::VersionText =
    "<p>Version 6.03. Compiled with Qt 6.5.3, GCC 11.2.0<br />Mar 27 2025</p>";

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), ui(new Ui_HelpWindow)
{
    ui->setupUi(this);
    ui->version->setText(VersionText);
    setAttribute(Qt::WA_DeleteOnClose);
}

HelpWindow::~HelpWindow()
{
    delete ui;
}
