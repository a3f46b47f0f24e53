/*
 * Builds the extra rows of a paged list and styles the form that holds them; each row function
 * returns a newly allocated Row that the caller still has to add to a form.
 */
#include "gui/dialogs/PagedListRows.h"

#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/Form.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "platform/Locale.h"
#include "platform/String.h"

namespace paged_list {

namespace {

constexpr uint8_t CaptionPadding = 30;
constexpr uint8_t MarkPadding = 20;
constexpr uint8_t EntryPadding = 10;

// With an English locale, TextId::Next gives the labels "... Next" and ">>". Both use the font of
// role 1, unlike the None row, whose label font the caller picks.
Row* makePageRow(TextId label, const char* mark)
{
    String caption("... ");
    caption.append(appLocale().text(label));
    auto* row = new Row;
    row->addChild(new Lbel(caption.c_str(), 0, CaptionPadding, fontForRole(1)));
    row->addChild(new Lbel(mark, 1, MarkPadding, fontForRole(1)));
    return row;
}

} // namespace

Row* makeBackRow()
{
    return makePageRow(TextId::Back, "<<");
}

Row* makeNextRow()
{
    return makePageRow(TextId::Next, ">>");
}

Row* makeNoneRow(int32_t font)
{
    auto* row = new Row;
    auto* none = new Lbel(appLocale().text(TextId::None).c_str(), 0, EntryPadding, font);
    none->flags |= Lbel::FlagStretch;
    row->addChild(none);
    row->addChild(makeIconMark(BuiltinIcon::Cross));
    return row;
}

// Unlike option_popup::dress, this also sets the border colour and leaves the soft keys alone.
void styleAsFilePopup(Form& form)
{
    form.setTitle(&appLocale().text(TextId::SelectFile));
    form.boxStyle = Frame::BoxRoundRect;
    form.backgroundColor = themeColor(ColourBox);
    form.borderColor = 0;
}

Buttonbox* makeIconMark(BuiltinIcon icon)
{
    auto* button = new Buttonbox(nullptr, &builtinIcon(icon), fontForRole(0));
    button->setDisabled(true);
    return button;
}

} // namespace paged_list
