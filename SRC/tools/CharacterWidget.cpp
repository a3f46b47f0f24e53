/*
 * Draws a grid of glyph cells for one font configuration, starting with ASCII and a fixed set of
 * accented characters. Font and character changes recompute the cell size, then resize and repaint
 * the widget. Size hint and painting both rely on that stored size, so it must be updated before
 * either runs.
 */
#include "tools/CharacterWidget.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int AsciiCount = 128;
constexpr int CellPadding = 4;
constexpr int ImageTop = 2;
// The accented characters of the display's character set, in code order.
const QString AccentedCharacters =
    QString::fromUtf8("«°±»ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿĄąĆćČčĎď"
                      "ĐđĘęĚěĹĽľŁłŃńŇňŐőŔŕŘřŚśŞşŠšŢţŤťŮůŰűŹźŻżŽž");

} // namespace

CharacterWidget::CharacterWidget(QWidget* parent) : QWidget(parent)
{
    for (int code = 0; code < AsciiCount; ++code)
        glyphs_.append(GlyphEntry(config_, uint16_t(code)));
    for (QChar c : AccentedCharacters)
        glyphs_.append(GlyphEntry(config_, c.unicode()));
    // Sets the cell size before the first size hint or paint, which multiply and divide by it.
    cellHeight();
}

CharacterWidget::~CharacterWidget() = default;

bool CharacterWidget::isDefaultCode(uint16_t code)
{
    return code < AsciiCount || AccentedCharacters.contains(QChar(code));
}

void CharacterWidget::setCharacters(const QString& text)
{
    for (QChar c : text)
        glyphs_.append(GlyphEntry(config_, c.unicode()));
    // Adds to the present glyphs instead of replacing them. The stable sort puts an existing entry
    // ahead of a new one with the same code, so the duplicate removal below, which needs equal
    // codes side by side, keeps the existing one.
    std::stable_sort(glyphs_.begin(), glyphs_.end(),
                     [](const GlyphEntry& a, const GlyphEntry& b) { return a.code() < b.code(); });
    glyphs_.erase(
        std::unique(glyphs_.begin(), glyphs_.end(),
                    [](const GlyphEntry& a, const GlyphEntry& b) { return a.code() == b.code(); }),
        glyphs_.end());
    refresh();
}

int CharacterWidget::cellHeight()
{
    const int h = config_.fixedSize ? config_.height : QFontMetrics(config_.font, this).height();
    // A height of 30 gives 34, unless the minimum cell is larger.
    cellSize_ = std::max(MinimumCell, h + CellPadding);
    return cellSize_;
}

QSize CharacterWidget::sizeHint() const
{
    // Rounds up so that a partly filled last row gets its full height.
    const int rows = int((glyphs_.size() + Columns - 1) / Columns);
    return {Columns * cellSize_, rows * cellSize_};
}

void CharacterWidget::setFont(const FontConfig& config)
{
    config_ = config;
    refresh();
}

void CharacterWidget::updateFontMerging(bool enable)
{
    config_.font.setStyleStrategy(enable ? QFont::PreferDefault : QFont::NoFontMerging);
    adjustSize();
    update();
}

void CharacterWidget::refresh()
{
    cellHeight();
    adjustSize();
    update();
}

void CharacterWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::green);
    painter.setPen(Qt::gray);
    painter.setFont(config_.font);
    const int count = int(glyphs_.size());
    // Visits only cells touching the exposed area; QRect's bottom and right are inclusive, hence
    // <=.
    for (int row = area.top() / cellSize_; row <= area.bottom() / cellSize_; ++row)
        for (int column = area.left() / cellSize_;
             column <= area.right() / cellSize_ && column < Columns; ++column) {
            const int index = row * Columns + column;
            // Ends this row only; any later row stops at its first column.
            if (index >= count)
                break;
            painter.drawRect(column * cellSize_, row * cellSize_, cellSize_, cellSize_);
            GlyphEntry& glyph = glyphs_[index];
            // Rendered on each paint, before the image width is used for centring.
            glyph.render();
            painter.drawImage(column * cellSize_ + cellSize_ / 2 - glyph.image().width() / 2,
                              row * cellSize_ + ImageTop, glyph.image());
        }
}
