/*
 * Shows the widget's names page by page and writes the choice back through target->choose. The
 * form keeps no copy of the names: buildPage recreates the rows from the widget each time the page
 * changes. The Back and Next rows are always added and merely hidden when there is nowhere to go,
 * so row r stands for name pageStart + r - 1 on every page, which the key handling relies on.
 */
#include "gui/dialogs/AudioFileSelectForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/PagedListRows.h"
#include "gui/widgets/AudioFilebox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

// Slot n belongs to key n + 1: Clear is slot 2 and answers to KEY_3, Ok is slot 4 and answers to
// KEY_5.
constexpr int SoftKeyPlay = 0;
constexpr int SoftKeyStop = 1;
constexpr int SoftKeyClear = 2;
constexpr int SoftKeyOk = 4;
constexpr uint8_t EntryPadding = 10;

} // namespace

AudioFileSelectForm::AudioFileSelectForm(AudioFilebox* box) : target(box)
{
    softKeys[SoftKeyPlay].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Play));
    softKeys[SoftKeyStop].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Stop));
    softKeys[SoftKeyClear].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
    softKeys[SoftKeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // Rounds down to the start of a page: with 20 rows, name 47 gives 40. A selection of -1 gives
    // 0, because the remainder is -1 too.
    pageStart = static_cast<int16_t>(target->selected - target->selected % paged_list::PageSize);
    paged_list::styleAsFilePopup(*this);
    buildPage();
    // Sets the play key at once instead of waiting for the first timed update.
    update(0);
}

void AudioFileSelectForm::buildPage()
{
    clear();
    Row* back = paged_list::makeBackRow();
    addChild(back);
    if (pageStart <= 0)
        back->setVisible(false);

    for (int k = pageStart; k < target->count && k < pageStart + paged_list::PageSize; ++k) {
        if (k == 0) {
            // The None row uses another font role while name 0 is the chosen one.
            addChild(paged_list::makeNoneRow(fontForRole(target->selected == 0 ? 1 : 0)));
            continue;
        }
        auto* row = new Row;
        row->addChild(new Lbel(target->names[k], 0, EntryPadding, fontForRole(0)));
        row->addChild(new Lbel("", 0, EntryPadding, fontForRole(0)));
        addChild(row);
    }

    Row* next = paged_list::makeNextRow();
    addChild(next);
    if (pageStart + paged_list::PageSize >= target->count)
        next->setVisible(false);

    // Works for the first build only; later pages get their focus from showPage.
    if (focusSelected) {
        focusSelected = 0;
        if (target->selected >= 0)
            focusChild(true, target->selected % paged_list::PageSize + 1);
    }
}

void AudioFileSelectForm::showPage(int newStart, int focusRow)
{
    pageStart = static_cast<int16_t>(newStart);
    buildPage();
    // Resolved after the rebuild, because lastRow() counts the rows of the new page. A negative
    // focusRow means the Next row.
    focusChild(true, focusRow < 0 ? lastRow() : focusRow);
}

bool AudioFileSelectForm::update(int)
{
    const int r = focusIndex;
    // True for rows that hold a real name. Back, Next and the None row of the first page are
    // excluded; of 22 children, row 21 is Next and fails the last test.
    const bool entry = !(r < 1 || (r == 1 && pageStart == 0)) && r - 1 < childCount() - 2;
    softKeys[SoftKeyPlay].kind = entry ? SoftKey::IconKey : SoftKey::IconDisabled;
    return true;
}

int32_t AudioFileSelectForm::updatePeriod()
{
    return UpdatePeriodMs;
}

int64_t AudioFileSelectForm::result()
{
    return result_;
}

bool AudioFileSelectForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    const int r = focusIndex;
    switch (event) {
    case KEY_1:
    case KEY_2:
        return true;
    case KEY_3:
        if (target->count > 0 && target->names)
            target->choose(0);
        // The page is rebuilt so that the None row shows its chosen font, and gets the focus.
        showPage(0, 1);
        return true;
    case KEY_ENTER:
    case KEY_5:
        if (r == 0) {
            showPage(std::max(pageStart - paged_list::PageSize, 0), -1);
        } else if (r == lastRow()) {
            showPage(pageStart + paged_list::PageSize, 0);
        } else if (r > 0) {
            // Row 8 on the page starting at 40 is name 47.
            const int k = r + pageStart - 1;
            if (k < target->count) {
                target->choose(k);
                // Esc leaves this at 0, which is how the opener tells a choice from a cancel.
                result_ = 1;
                screenManager().closeForm();
            }
        }
        return true;
    case KEY_ESC:
        screenManager().closeForm();
        return true;
    default:
        return false;
    }
}
