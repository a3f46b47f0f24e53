#pragma once

#include "graphics/BuiltinIcons.h"

#include <cstdint>

class Buttonbox;
class Form;
class Row;

// Rows shared by the paged pick lists (file selectors): the rows that turn
// the page and the "None" entry.
namespace paged_list {

inline constexpr int PageSize = 20;

// "... Back  <<" above the entries of a page.
Row* makeBackRow();
// "... Next  >>" below the entries of a page.
Row* makeNextRow();
// "None" with a cross at the right, the label in `font` and stretched.
Row* makeNoneRow(int32_t font);
// The popup look of a file list: title "Select a file" and a filled
// rounded box in the current box colour.
void styleAsFilePopup(Form& form);
// A disabled button without label showing the icon (the marks of the rows).
Buttonbox* makeIconMark(BuiltinIcon icon);

} // namespace paged_list
