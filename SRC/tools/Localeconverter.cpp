/*
 * Edits one language's texts in a table and moves them between the table and files. The cells of
 * column 0 are the store of the translations: loading goes through setTranslation(), saving
 * through translations(). Row i holds the text with id i + 1, and code that handles ids converts
 * between the two. A button slot asks for a path, runs the file operation and gives its result to
 * report(), while chooseLanguage() runs from the combo box.
 */
#include "tools/Localeconverter.h"

#include "platform/Locale.h"
#include "tools/LanguageCsv.h"
#include "tools/LanguageFile.h"
#include "tools/ToolFiles.h"
#include "ui_Localeconverter.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace {

constexpr int TextCount = Locale::TextCount;
const QString JsonFilter = "Json files (*.jsn);;All files(*.*)";
const QString CsvFilter = "CSV files (*.csv);;All files(*.*)";

QString builtinText(int i)
{
    return QString::fromUtf8(Locale::builtinText(static_cast<TextId>(i)));
}

bool isLanguageCode(const QString& code)
{
    // The size test comes first because code[1] needs two characters. The limit of 128 leaves out
    // letters such as 'é'. What follows the first two letters is not looked at, so 'en_US' passes.
    return code.size() >= 2 && code[0].isLetter() && code[0].unicode() < 128 &&
           code[1].isLetter() && code[1].unicode() < 128;
}

} // namespace

Localeconverter::Localeconverter(QWidget* parent) : QFrame(parent), ui(new Ui_Localeconverter)
{
    ui->setupUi(this);
    ui->table->setRowCount(TextCount);
    QStringList labels;
    for (int i = 0; i < TextCount; ++i) {
        labels << builtinText(i);
        // Every row gets its item here, since translations() and setTranslation() use the item
        // without a null test.
        ui->table->setItem(i, 0, new QTableWidgetItem(labels.last()));
    }
    ui->table->setVerticalHeaderLabels(labels);
    // Connected after setupUi(), so index changes while the form is built do not start
    // chooseLanguage().
    connect(ui->comboBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { chooseLanguage(ui->comboBox->itemText(index)); });
}

Localeconverter::~Localeconverter()
{
    delete ui;
}

void Localeconverter::setLanguageRequest(std::function<void(const QByteArray&)> request)
{
    languageRequest_ = std::move(request);
}

QStringList Localeconverter::translations() const
{
    QStringList texts;
    for (int i = 0; i < TextCount; ++i)
        texts << ui->table->item(i, 0)->text();
    return texts;
}

void Localeconverter::setTranslation(int row, const QString& text)
{
    ui->table->item(row, 0)->setText(text);
}

void Localeconverter::report(const QString& title, const QString& failure)
{
    if (!failure.isEmpty())
        QMessageBox::critical(this, "Error", title + "\n" + failure);
}

QString Localeconverter::openLanguage(const QString& path)
{
    const LanguageFileContent content = readLanguageFile(path);
    if (!content.parsed)
        return "The file could not be read as a language file.";
    if (!content.isList)
        return "The file does not hold a list of texts.";
    // readLanguageFile() marks ids of at least 1 as usable, so the upper bound is checked here.
    // Rows whose id is not in the file keep their text, and of two elements with the same id the
    // later wins.
    for (const LanguageFileContent::Element& element : content.elements)
        if (element.usable && element.entry.id <= TextCount)
            setTranslation(element.entry.id - 1, element.entry.text);
    return {};
}

QString Localeconverter::saveLanguage(const QString& path)
{
    QList<LanguageEntry> entries;
    const QStringList texts = translations();
    // Empty rows are left out but the others keep their ids: 'A', '', 'C' are written with ids 1
    // and 3.
    for (int i = 0; i < TextCount; ++i)
        if (!texts[i].isEmpty())
            entries.append({i + 1, texts[i]});
    return writeLanguageFile(path, entries);
}

QString Localeconverter::exportCsv(const QString& path)
{
    QStringList originals;
    for (int i = 0; i < TextCount; ++i)
        originals << builtinText(i);
    return writeWholeFile(path, languageCsv(originals, translations()));
}

QString Localeconverter::importCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "The file could not be read: " + file.errorString();
    for (const QStringList& record : parseCsv(QString::fromUtf8(file.readAll()))) {
        // toInt() gives 0 for text that is not a number, so the heading line, whose first field is
        // 'ID', fails the range test below. parseCsv() puts at least one field in a record, which
        // first() and last() need.
        const int id = record.first().trimmed().toInt();
        const QString& translation = record.last();
        if (id >= 1 && id <= TextCount && translation.size() <= MaxImportedChars)
            setTranslation(id - 1, translation);
    }
    return {};
}

QString Localeconverter::saveHeader(const QString& path)
{
    return writeWholeFile(path, languageHeader(translations()));
}

void Localeconverter::chooseLanguage(const QString& code)
{
    const QString chosen = isLanguageCode(code) ? code : QString("en");
    // The built-in texts go in first, so that rows whose id the file lacks do not keep the
    // previous language. If the file cannot be read, the whole table stays built-in.
    for (int i = 0; i < TextCount; ++i)
        setTranslation(i, builtinText(i));
    const LanguageFileContent content =
        readLanguageFile(QString("Lang/%1/lang.jsn").arg(chosen.left(Locale::CodeMax)));
    for (const LanguageFileContent::Element& element : content.elements)
        if (element.usable && element.entry.id <= TextCount)
            setTranslation(element.entry.id - 1, element.entry.text);
    // The request gets the code as passed in, not the 'en' fallback used for the table. Calling an
    // empty std::function would throw, hence the test.
    if (languageRequest_)
        languageRequest_(code.toUtf8());
}

void Localeconverter::on_pushButton_clicked()
{
    // An empty path means the dialog was cancelled, and nothing is reported.
    const QString path =
        QFileDialog::getOpenFileName(this, "Open json language file", QString(), JsonFilter);
    if (!path.isEmpty())
        report("Unable to open the language file", openLanguage(path));
}

void Localeconverter::on_pushButton_2_clicked()
{
    const QString path =
        QFileDialog::getSaveFileName(this, "Save json language file", QString(), JsonFilter);
    if (!path.isEmpty())
        report("Unable to save the language file", saveLanguage(path));
}

void Localeconverter::on_pushButton_5_clicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, "Open CSV language file", QString(), CsvFilter);
    if (!path.isEmpty())
        report("Unable to open CSV", importCsv(path));
}

void Localeconverter::on_pushButton_4_clicked()
{
    const QString path =
        QFileDialog::getSaveFileName(this, "Save CSV language file", QString(), CsvFilter);
    if (!path.isEmpty())
        report("Unable to save CSV", exportCsv(path));
}

void Localeconverter::on_pushButton_6_clicked()
{
    const QString path = QFileDialog::getSaveFileName(this, "Save header language file", QString(),
                                                      "Header files (*.h);;All files(*.*)");
    if (!path.isEmpty())
        report("Unable to save the header", saveHeader(path));
}

void Localeconverter::on_pushButton_3_clicked()
{
    close();
}
