#pragma once

class Form;

// Look shared by the "Select Option" popups: the title, F1 "Esc" and F5 "Ok"
// as text keys, and a filled rounded box in theme colour 6 taken now.
namespace option_popup {

// Padding of the rows' labels.
inline constexpr int LabelPadding = 10;

// Title ("Select Option" unless the popup keeps its own), soft keys and box.
void dress(Form& popup, bool withTitle);

} // namespace option_popup
