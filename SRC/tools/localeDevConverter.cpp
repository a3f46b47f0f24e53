/*
 * Edits a translation beside the texts of a device language file, one text to a table row.
 * openDevice() builds the rows and fills ids_ in the same order, so a row number is also an index
 * into ids_; openTranslation() and saveTranslation() rely on that to match cells with entries. The
 * file slots ask for a path, do nothing when it comes back empty (cancelled), and pass the result
 * of the file operation to report().
 */
#include "tools/localeDevConverter.h"

#include "tools/LanguageFile.h"
#include "ui_localeDevConverter.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>

#include <algorithm>

namespace {

// Outlives the windows, so a new one starts with the last width chosen. Another window already
// open takes up a change only when it next applies the width itself.
int sharedRowHeaderWidth = localeDevConverter::InitialRowHeaderWidth;
const QString JsonFilter = "Json files (*.jsn);;All files(*.*)";

} // namespace

localeDevConverter::localeDevConverter(QWidget* parent)
    : QWidget(parent), ui(new Ui_localeDevConverter)
{
    ui->setupUi(this);
    ui->dataTab->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->dataTab->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // These work on rows, which exist only after openDevice(); it enables them.
    for (QPushButton* later : {ui->pB_transOpen, ui->pB_resizeM, ui->pB_resizeP, ui->pB_transSave})
        later->setEnabled(false);
}

localeDevConverter::~localeDevConverter()
{
    delete ui;
}

int localeDevConverter::rowHeaderWidth()
{
    return sharedRowHeaderWidth;
}

QStringList localeDevConverter::translations() const
{
    QStringList texts;
    for (int row = 0; row < ui->dataTab->rowCount(); ++row) {
        // A cell without an item gives an empty text, not a gap, so the list keeps one entry per
        // row and stays in step with ids_.
        const QTableWidgetItem* cell = ui->dataTab->item(row, 0);
        texts << (cell ? cell->text() : QString());
    }
    return texts;
}

void localeDevConverter::applyRowHeaderWidth()
{
    ui->dataTab->verticalHeader()->setFixedWidth(sharedRowHeaderWidth);
}

void localeDevConverter::report(const QString& title, const QString& failure)
{
    // An empty failure text means success and shows no box.
    if (!failure.isEmpty())
        QMessageBox::warning(this, "Error", title + "\n" + failure);
}

QString localeDevConverter::openDevice(const QString& path)
{
    const LanguageFileContent content = readLanguageFile(path);
    // Returns before anything is changed, so the present rows stay. A file that could not be
    // parsed goes on instead: its elements, if there are some, replace the rows, and the failure
    // is reported at the end.
    if (content.parsed && !content.isList)
        return "The file does not hold a list of texts.";
    QStringList labels;
    ids_.clear();
    for (const LanguageFileContent::Element& element : content.elements) {
        // Unusable elements are left out of labels and ids_ alike, which keeps the two lists the
        // same length.
        if (!element.usable)
            continue;
        labels << element.entry.text;
        ids_ << element.entry.id;
    }
    ui->dataTab->clearContents();
    ui->dataTab->setRowCount(int(labels.size()));
    ui->dataTab->setVerticalHeaderLabels(labels);
    // openTranslation() writes through these items directly, so each row must have one.
    for (int row = 0; row < labels.size(); ++row)
        ui->dataTab->setItem(row, 0, new QTableWidgetItem());
    applyRowHeaderWidth();
    for (QPushButton* next : {ui->pB_transOpen, ui->pB_resizeM, ui->pB_resizeP, ui->pB_transSave})
        next->setEnabled(true);
    if (!content.parsed)
        return "The file could not be read as a language file.";
    return {};
}

QString localeDevConverter::openTranslation(const QString& path)
{
    const LanguageFileContent content = readLanguageFile(path);
    if (!content.parsed)
        return "The file could not be read as a language file.";
    // Both checks come before the cells are emptied, so a refused file leaves the typed
    // translations as they were.
    if (!content.isList)
        return "The file does not hold a list of texts.";
    for (int row = 0; row < ui->dataTab->rowCount(); ++row)
        ui->dataTab->item(row, 0)->setText(QString());
    for (const LanguageFileContent::Element& element : content.elements) {
        if (!element.usable)
            continue;
        // The search goes on after a match: rows that share an id all get the text, and when the
        // file repeats an id its last entry wins. Ids that no row has are dropped.
        for (int row = 0; row < ids_.size(); ++row)
            if (ids_[row] == element.entry.id)
                ui->dataTab->item(row, 0)->setText(element.entry.text);
    }
    ui->pB_transSave->setEnabled(true);
    return {};
}

QString localeDevConverter::saveTranslation(const QString& path)
{
    QList<LanguageEntry> entries;
    const QStringList texts = translations();
    // Untranslated rows are not written: ids 4, 7 and 9 with the texts "A", "" and "C" save only 4
    // and 9.
    for (int row = 0; row < texts.size(); ++row)
        if (!texts[row].isEmpty())
            entries.append({ids_[row], texts[row]});
    return writeLanguageFile(path, entries);
}

void localeDevConverter::on_pB_devOpen_clicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, "Open json language file", QString(), JsonFilter);
    if (!path.isEmpty())
        report("Unable to open the device file", openDevice(path));
}

void localeDevConverter::on_pB_transOpen_clicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, "Open json language file", QString(), JsonFilter);
    if (!path.isEmpty())
        report("Unable to open the translation", openTranslation(path));
}

void localeDevConverter::on_pB_transSave_clicked()
{
    const QString path =
        QFileDialog::getSaveFileName(this, "Save json language file", QString(), JsonFilter);
    if (!path.isEmpty())
        report("Unable to save the translation", saveTranslation(path));
}

void localeDevConverter::on_pB_resizeM_clicked()
{
    // Stops at zero: from 300, thirty presses reach 0 and further ones stay there.
    sharedRowHeaderWidth = std::max(0, sharedRowHeaderWidth - RowHeaderStep);
    applyRowHeaderWidth();
}

void localeDevConverter::on_pB_resizeP_clicked()
{
    sharedRowHeaderWidth += RowHeaderStep;
    applyRowHeaderWidth();
}

void localeDevConverter::on_pB_Close_clicked()
{
    close();
}
