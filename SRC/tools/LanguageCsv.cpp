/*
 * Converts text lists to CSV and to a C string array, and splits CSV back into records. csvField()
 * and parseCsv() are a pair: what the reader would trim or split on, the writer puts in quotes.
 * The reader walks the text once and tracks whether it stands inside quotes.
 */
#include "tools/LanguageCsv.h"

namespace {

constexpr QChar Separator = ';';
constexpr QChar Quote = '"';

QString csvField(const QString& text)
{
    // The trimmed() test matters because parseCsv() trims unquoted fields: ' a' without quotes
    // would come back as 'a'.
    if (!text.contains(Separator) && !text.contains(Quote) && !text.contains('\n') &&
        !text.contains('\r') && text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(Quote, "\"\"");
    return Quote + quoted + Quote;
}

QString cString(const QString& text)
{
    QString escaped;
    for (QChar c : text) {
        if (c == '\\' || c == Quote)
            escaped += '\\';
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

QByteArray languageCsv(const QStringList& originals, const QStringList& translations)
{
    QString text = "ID;Original;Translation\n";
    // value(i) gives an empty text when translations is the shorter list.
    for (int i = 0; i < originals.size(); ++i)
        text += QString::number(i + 1) + Separator + csvField(originals[i]) + Separator +
                csvField(translations.value(i)) + '\n';
    return text.toUtf8();
}

QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    // Stays set after the closing quote until endField(), which must know not to trim the field.
    bool wasQuoted = false;
    bool recordOpen = false;
    auto endField = [&] {
        fields << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        recordOpen = true;
        if (quoted) {
            if (c != Quote)
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == Quote)
                field += text[++i];
            else
                quoted = false;
        } else if (c == Quote) {
            quoted = true;
            wasQuoted = true;
        } else if (c == Separator) {
            endField();
        } else if (c == '\n') {
            // In a CR LF ending after a closing quote the CR was added to the field, and
            // endField() would not trim it off.
            if (field.endsWith('\r'))
                field.chop(1);
            endField();
            records << fields;
            fields.clear();
            recordOpen = false;
        } else {
            field += c;
        }
    }
    // Takes a last record without a line end; after a final line feed nothing is open and no empty
    // record is added.
    if (recordOpen) {
        endField();
        records << fields;
    }
    return records;
}

QByteArray languageHeader(const QStringList& translations)
{
    QString entries;
    for (const QString& text : translations)
        entries += "  \"" + cString(text) + "\",\n";
    // One arg() call fills both places in a single pass, so a %1 inside a translation stays as it
    // is.
    return QString("static const char*  const  Messages_%1[MESSAGES_SIZE]= \n{\n  %2\n};")
        .arg("<LNG>", entries)
        .toUtf8();
}
