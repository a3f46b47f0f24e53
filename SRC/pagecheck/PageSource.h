#pragma once

// Where the page check gets what a page links: its style sheets and the
// sizes of its pictures (the check program asks the viewer's side).

#include <string>

class PageSource
{
public:
    virtual ~PageSource() = default;
    // The text of the style sheet at the url, empty when there is none.
    virtual std::string sheet(const std::string& url) = 0;
    // The size of the picture the page names by `src`; false when it has
    // none.
    virtual bool picture(const std::string& src, int* width, int* height) = 0;
};
