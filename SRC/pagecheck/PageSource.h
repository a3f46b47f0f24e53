#pragma once

// Where the page check gets what a page links: its style sheets and its
// pictures as the viewer resolved them (the check program asks the viewer's
// side).

#include "gui/help/HelpLayoutContainer.h"

#include <optional>
#include <string>
#include <vector>

class PageSource
{
public:
    virtual ~PageSource() = default;
    // The text of the style sheet at the url, empty when there is none.
    virtual std::string sheet(const std::string& url) = 0;
    // The pictures the page names by `sources` (all but their paths), each
    // empty when it has none; asked all at once.
    virtual std::vector<std::optional<PagePicture>>
    pictures(const std::vector<std::string>& sources) = 0;
};
