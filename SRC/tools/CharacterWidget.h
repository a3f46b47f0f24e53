#pragma once

#include "tools/GlyphEntry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

// The font converter's glyph preview: the glyph set (character codes in
// ascending order, each at most once) with the rendering settings, painted
// 16 glyphs to a row in square cells. Glyphs render afresh at every paint
// and every save, so settings show at once.
class CharacterWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 16;
    static constexpr int MinimumCell = 16;
    // Codes 0..127 and the accented characters of the display's set.
    static constexpr int DefaultGlyphCount = 243;

    explicit CharacterWidget(QWidget* parent = nullptr);
    ~CharacterWidget() override;

    // Adds every UTF-16 code unit of the text to the set.
    void setCharacters(const QString& text);
    // Recomputes and returns the cell side: the glyph height (fixed cells)
    // or the font's line height, plus 4, at least MinimumCell.
    int cellHeight();

    const FontConfig& config() const { return config_; }
    // The set in code order; render() a glyph before reading its image.
    QList<GlyphEntry>& glyphs() { return glyphs_; }
    static bool isDefaultCode(uint16_t code);

    QSize sizeHint() const override;

public slots:
    void setFont(const FontConfig& config);
    void updateFontMerging(bool enable);

signals:
    // Declared for a chosen character; nothing emits it yet, as the preview
    // takes no mouse input.
    void characterSelected(const QString& character);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    // Glyphs point at config_, so it keeps its address.
    FontConfig config_;
    int cellSize_ = MinimumCell;
    QList<GlyphEntry> glyphs_;
};
