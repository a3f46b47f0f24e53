/*
 * Turns the dialog's controls into a FontConfig for the preview widget, and the preview's glyph
 * set into the two output files. Changes to the controls end in updateArea(), which builds the
 * whole configuration anew and passes it on. The glyph set itself lives in the preview widget:
 * analyzeFile() extends it, and save() renders and reads it there. Saving goes through render,
 * measure, pack and write, in that order, because packing needs the height of the whole set.
 */
#include "tools/FontConverter.h"

#include "tools/FontFile.h"
#include "tools/ToolFiles.h"
#include "ui_FontConverter.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>

#include <algorithm>

namespace {

// Position of "X" in the default set; its height is the font's height.
constexpr int HeightGlyphPosition = 88;
// Indexed by the position in styleComboBox, so the entries must stay in the order of its items.
constexpr QFont::Weight StyleWeights[] = {QFont::Normal, QFont::DemiBold, QFont::Bold,
                                          QFont::Black};

} // namespace

FontConverter::FontConverter(QWidget* parent) : QDialog(parent), ui(new Ui_FontConverter)
{
    ui->setupUi(this);
    // setupUi() already connects the slots named on_<object>_<signal>. Only the other controls are
    // connected by hand; connecting one of the named ones here as well would run updateArea()
    // twice for each change.
    connect(ui->groupAdvanced, &QGroupBox::toggled, this, &FontConverter::updateArea);
    connect(ui->heightSpin, &QSpinBox::valueChanged, this, &FontConverter::updateArea);
    connect(ui->fontComboBox, &QFontComboBox::currentFontChanged, this, &FontConverter::updateArea);
    connect(ui->offsetLeftSpin, &QSpinBox::valueChanged, this, &FontConverter::updateArea);
    connect(ui->sldSmooth, &QSlider::valueChanged, this, [this](int value) {
        ui->lblSmoothLvl->setText(QString::number(value));
        updateArea();
    });
    connect(ui->btnAnalyze, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Open language file", QString(),
                                                          "Language files (*.jsn);;All files(*.*)");
        if (!path.isEmpty() && !analyzeFile(path))
            QMessageBox::warning(this, "Error operation", "Unable to read the file:\n" + path);
    });
    // Gives the preview its first configuration, before the user touches a control.
    updateArea();
}

FontConverter::~FontConverter()
{
    delete ui;
}

int FontConverter::bitsPerPixel() const
{
    // Monochrome takes precedence over the 4-bit box, so with both checked the result is 1.
    if (ui->boxMonochrom->isChecked())
        return 1;
    return ui->box4bpp->isChecked() ? 4 : 8;
}

void FontConverter::updateArea()
{
    QFont font = ui->fontComboBox->currentFont();
    font.setPixelSize(ui->fontHeightSpin->value());
    const int style = ui->styleComboBox->currentIndex();
    // The combo box reports -1 when nothing is selected; that and an index past the table fall
    // back to the normal weight.
    font.setWeight(style >= 0 && style < int(std::size(StyleWeights)) ? StyleWeights[style]
                                                                      : QFont::Normal);
    font.setStyleStrategy(ui->boxMonochrom->isChecked()
                              ? QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap)
                              : QFont::PreferAntialias);
    FontConfig config;
    config.font = font;
    config.fixedSize = ui->groupAdvanced->isChecked();
    config.width = ui->widthSpin->value();
    // Only fixed cells take their height from the spin box. Otherwise the font's line height
    // applies, which differs from the pixel size set above.
    config.height = config.fixedSize ? ui->heightSpin->value() : QFontMetrics(font).height();
    config.offsetX = ui->offsetLeftSpin->value();
    config.offsetY = ui->offsetSpin->value();
    config.fourBit = ui->box4bpp->isChecked();
    config.monochrome = ui->boxMonochrom->isChecked();
    ui->characterWidget->setFont(config);
}

bool FontConverter::analyzeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ui->characterWidget->setCharacters(QString::fromUtf8(file.readAll()));
    return true;
}

QString FontConverter::fontFilePath(const QString& headerPath)
{
    const QFileInfo info(headerPath);
    const QString name = info.fileName();
    // Only the file name is searched, so a dot in a directory does not count: "a.b/font" gives
    // "a.b/font.bin", and "my.font.h" gives "my.font.bin".
    const qsizetype dot = name.lastIndexOf('.');
    const QString base = dot < 0 ? name : name.left(dot);
    return headerPath.left(headerPath.size() - name.size()) + base + ".bin";
}

QString FontConverter::save(const QString& headerPath)
{
    const QString binaryPath = fontFilePath(headerPath);
    // For "font.bin" both paths are the same, and the second write would destroy the first.
    // Absolute paths are compared, so that a relative spelling does not hide this.
    if (QFileInfo(binaryPath).absoluteFilePath() == QFileInfo(headerPath).absoluteFilePath())
        return "The font file would replace the header: choose a name not ending in \".bin\".";

    const int bits = bitsPerPixel();
    QList<GlyphEntry>& entries = ui->characterWidget->glyphs();
    FontMetricsOfSet size;
    // Rendering comes first because the images may still be missing or stem from older settings. A
    // glyph without an image counts as width 0.
    for (GlyphEntry& entry : entries) {
        entry.render();
        size.width = std::max(size.width, entry.image().width());
    }
    // Position 88 holds "X" only as long as the set is sorted and contains all the codes 0 to 127.
    // A set of 88 glyphs or fewer leaves the height at 0.
    if (entries.size() > HeightGlyphPosition)
        size.height = entries[HeightGlyphPosition].image().height();
    QList<FontGlyph> glyphs;
    QList<FontGlyph> languageGlyphs;
    // This needs a second pass, as 1-bit packing fits each glyph to the common height found above.
    for (const GlyphEntry& entry : entries) {
        const FontGlyph glyph{entry.code(), entry.image().width(),
                              packGlyphPixels(entry.image(), bits, size.height)};
        glyphs << glyph;
        if (!CharacterWidget::isDefaultCode(entry.code()))
            languageGlyphs << glyph;
    }

    QString failure;
    // Built before anything is written, so a set that exceeds the format's limits leaves both
    // files untouched. Even without language glyphs a successful result holds the 16-byte header,
    // so empty means failure.
    const QByteArray binary = languageFontFile(languageGlyphs, bits, size,
                                               ui->lnLangCode->text().toLocal8Bit(), &failure);
    if (binary.isEmpty())
        return failure;

    FontHeaderSettings settings;
    settings.path = headerPath;
    settings.bitsPerPixel = bits;
    settings.bold = ui->styleComboBox->currentIndex() != 0;
    settings.advanced = ui->groupAdvanced->isChecked();
    settings.offsetX = ui->offsetLeftSpin->value();
    settings.offsetY = ui->offsetSpin->value();
    settings.fontDescription = ui->fontComboBox->currentFont().toString();
    settings.fontHeight = ui->fontHeightSpin->value();
    failure = writeWholeFile(headerPath, fontHeaderText(glyphs, size, settings));
    if (!failure.isEmpty())
        return "Error font header: Unable to open file\n" + failure;
    // The header is already on disk here and stays there if this write fails.
    failure = writeWholeFile(binaryPath, binary);
    if (!failure.isEmpty())
        return "Error font binary: Unable to open file\n" + failure;
    return {};
}

void FontConverter::on_showBtn_clicked()
{
    updateArea();
}

void FontConverter::on_boxMonochrom_clicked()
{
    updateArea();
}

void FontConverter::on_box4bpp_clicked()
{
    updateArea();
}

void FontConverter::on_widthSpin_valueChanged(int)
{
    updateArea();
}

void FontConverter::on_offsetSpin_valueChanged(int)
{
    updateArea();
}

void FontConverter::on_fontHeightSpin_valueChanged(int)
{
    updateArea();
}

void FontConverter::on_styleComboBox_currentIndexChanged(int)
{
    updateArea();
}

void FontConverter::on_saveBtn_clicked()
{
    const QString filter = "Header files (*.h);;All files(*.*)";
    QString selected = "All files(*.*)";
    const QString path =
        QFileDialog::getSaveFileName(this, "Save header file", QString(), filter, &selected);
    if (path.isEmpty())
        return;
    const QString failure = save(path);
    if (!failure.isEmpty())
        QMessageBox::warning(this, "Error operation", failure);
}
