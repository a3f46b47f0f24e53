#pragma once

#include <QDialog>
#include <QString>

class Ui_FontConverter;

// The Font Converter: renders the glyph set of a desktop font in the preview
// and saves it as a C header plus, beside it (same name, ".bin"), the
// language font file with the glyphs beyond the default set. "Analzye File"
// adds every character of a language file to the set. Window thread only.
class FontConverter : public QDialog
{
    Q_OBJECT

public:
    explicit FontConverter(QWidget* parent = nullptr);
    ~FontConverter() override;

    // Adds the characters of the file (read as UTF-8); false when it cannot
    // be read.
    bool analyzeFile(const QString& path);
    // Writes the header and the font file: an empty text, or why they were
    // not (both) written.
    QString save(const QString& headerPath);
    // The font file that goes with a header: the name's extension replaced
    // by ".bin" (appended when it has none).
    static QString fontFilePath(const QString& headerPath);

    Ui_FontConverter* widgets() const { return ui; }

public slots:
    // Reads the settings and hands them to the preview.
    void updateArea();

private slots:
    void on_showBtn_clicked();
    void on_boxMonochrom_clicked();
    void on_box4bpp_clicked();
    void on_widthSpin_valueChanged(int value);
    void on_offsetSpin_valueChanged(int value);
    void on_fontHeightSpin_valueChanged(int value);
    void on_styleComboBox_currentIndexChanged(int index);
    void on_saveBtn_clicked();

private:
    int bitsPerPixel() const;

    Ui_FontConverter* ui;
};
