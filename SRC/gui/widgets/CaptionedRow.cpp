/*
 * Puts a caption label of fixed width and the caller's widget into a new row, setting the widget's
 * stretch flag.
 */
#include "gui/widgets/CaptionedRow.h"

#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"

Row* captionedRow(const char* caption, FormComponent* widget, CaptionColumn column,
                  int32_t captionFont)
{
    Row* row = new Row();
    row->addChild(new Lbel(caption, 0, column.padding, captionFont), column.width);
    widget->flags |= FormComponent::FlagStretch;
    row->addChild(widget, -1);
    return row;
}
