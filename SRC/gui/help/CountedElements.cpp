/*
 * Wraps the layout library's element classes so that a call first adds units to one EngineWork
 * shared by the whole page and then runs the library's own method with the same arguments.
 * createCountedElement chooses the class by tag, through a table of maker functions. Styling,
 * building and layout go into the layout count, drawing into the drawing count. Because the units
 * are added before the library's loop runs, a limit is noticed before the work it guards; render
 * alone adds a second part afterwards, when its boxes are known.
 */
#include "gui/help/CountedElements.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_style.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include <cstring>

namespace {

using litehtml::element;

// The units of laying out one table cell: the library walks its grid in
// several passes at each render of the table.
constexpr size_t CellWeight = 16;
// The units of making and finishing one line or block box.
constexpr size_t LineWeight = 24;
// The units of placing one box in a line or block.
constexpr size_t PlaceWeight = 4;
// Floats looked through in a unit.
constexpr size_t FloatsPerUnit = 8;

// One of the library's element classes with its work counted. Every call
// adds one unit and the length of the loop the library runs in it.
template <class Base> class Counted final : public Base
{
public:
    Counted(const std::shared_ptr<litehtml::document>& doc, EngineWork& work)
        : Base(doc), work_(work)
    {
    }

    // --- Styling ---
    void apply_stylesheet(const litehtml::css& stylesheet) override
    {
        // Grows with the sheet, since the library tries its selectors on the element: a sheet of
        // 50 selectors adds 51 units for each element it is applied to.
        layout(stylesheet.selectors().size());
        Base::apply_stylesheet(stylesheet);
    }
    void add_style(const litehtml::tstring& style, const litehtml::tstring& baseurl) override
    {
        // Counted by the length of the declaration text, as the library parses it here: 30 bytes
        // add 31 units.
        layout(style.size());
        Base::add_style(style, baseurl);
    }
    void refresh_styles() override
    {
        layout(0);
        Base::refresh_styles();
    }
    void parse_styles(bool is_reparse = false) override
    {
        layout(0);
        Base::parse_styles(is_reparse);
    }
    const litehtml::tchar_t*
    get_style_property(const litehtml::tchar_t* name, bool inherited,
                       const litehtml::tchar_t* def = nullptr) const override
    {
        // One unit is enough even for an inherited property: the library asks the parent through
        // the same virtual method, so each ancestor climbed adds its own unit.
        layout(0);
        return Base::get_style_property(name, inherited, def);
    }
    int select(const litehtml::css_selector& selector, bool apply_pseudo = true) override
    {
        layout(0);
        return Base::select(selector, apply_pseudo);
    }
    int select(const litehtml::css_element_selector& selector, bool apply_pseudo = true) override
    {
        // The loop here runs over the conditions of one element selector (its attributes, classes
        // and the like), not over children.
        layout(selector.m_attrs.size());
        return Base::select(selector, apply_pseudo);
    }
    element::ptr find_ancestor(const litehtml::css_selector& selector, bool apply_pseudo = true,
                               bool* is_pseudo = nullptr) override
    {
        layout(0);
        return Base::find_ancestor(selector, apply_pseudo, is_pseudo);
    }
    element::ptr find_adjacent_sibling(const element::ptr& el,
                                       const litehtml::css_selector& selector,
                                       bool apply_pseudo = true, bool* is_pseudo = nullptr) override
    {
        // The search stops at `el`, so only the children before it count: for the third child that
        // is 2, and 3 units are added.
        layout(siblingsBefore(el));
        return Base::find_adjacent_sibling(el, selector, apply_pseudo, is_pseudo);
    }
    element::ptr find_sibling(const element::ptr& el, const litehtml::css_selector& selector,
                              bool apply_pseudo = true, bool* is_pseudo = nullptr) override
    {
        layout(siblingsBefore(el));
        return Base::find_sibling(el, selector, apply_pseudo, is_pseudo);
    }
    bool is_nth_child(const element::ptr& el, int num, int off, bool of_type) const override
    {
        layout(siblingsBefore(el));
        return Base::is_nth_child(el, num, off, of_type);
    }
    bool is_nth_last_child(const element::ptr& el, int num, int off, bool of_type) const override
    {
        // This one looks from `el` to the end. With 10 children and `el` at index 7 it adds 1 + 3
        // units. siblingsBefore never exceeds the number of children, so the unsigned difference
        // cannot wrap; an `el` that is not a child gives 0.
        layout(children() - siblingsBefore(el));
        return Base::is_nth_last_child(el, num, off, of_type);
    }
    bool is_only_child(const element::ptr& el, bool of_type) const override
    {
        layout(children());
        return Base::is_only_child(el, of_type);
    }

    // --- Building ---
    void init() override
    {
        layout(0);
        Base::init();
    }
    void parse_attributes() override
    {
        layout(0);
        Base::parse_attributes();
    }

    // --- Layout ---
    int render(int x, int y, int max_width, bool second_pass = false) override
    {
        // The cells are read from the grid as it stands before the call. A table of 3 rows and 4
        // columns with 5 children adds 1 + 5 + 16 * 12 = 198 units; an element without a grid adds
        // only its children.
        layout(children() + CellWeight * cells());
        const int width = Base::render(x, y, max_width, second_pass);
        // Must follow Base::render, which rebuilds the boxes; read earlier, this would count those
        // of the previous render. Ten boxes add 1 + 24 * 10 = 241 units. The width is held in a
        // local so that the count can come between the render and the return.
        layout(LineWeight * this->m_boxes.size());
        return width;
    }
    int render_inline(const element::ptr& container, int max_width) override
    {
        layout(children());
        return Base::render_inline(container, max_width);
    }
    int place_element(const element::ptr& el, int max_width) override
    {
        // Placing a box looks for room beside the floats, so their share is added to the fixed
        // weight: without floats a call adds 1 + 4 units, with 16 floats 1 + 4 + 2.
        layout(PlaceWeight + floats());
        return Base::place_element(el, max_width);
    }
    bool fetch_positioned() override
    {
        layout(children());
        return Base::fetch_positioned();
    }
    void render_positioned(litehtml::render_type rt = litehtml::render_all) override
    {
        // Two lists are counted: the positioned elements this one places, and the children. The
        // children's own calls add their units themselves.
        layout(children() + this->m_positioned.size());
        Base::render_positioned(rt);
    }
    void calc_outlines(int parent_width) override
    {
        layout(0);
        Base::calc_outlines(parent_width);
    }
    void apply_vertical_align() override
    {
        layout(this->m_boxes.size());
        Base::apply_vertical_align();
    }
    void get_content_size(litehtml::size& sz, int max_width) override
    {
        layout(0);
        Base::get_content_size(sz, max_width);
    }
    void get_inline_boxes(litehtml::position::vector& boxes) override
    {
        layout(0);
        Base::get_inline_boxes(boxes);
    }
    void calc_document_size(litehtml::size& sz, int x = 0, int y = 0) override
    {
        layout(0);
        Base::calc_document_size(sz, x, y);
    }
    bool is_first_child_inline(const element::ptr& el) const override
    {
        layout(siblingsBefore(el));
        return Base::is_first_child_inline(el);
    }
    bool is_last_child_inline(const element::ptr& el) override
    {
        // Counts from `el` to the end, with the same guarantee against wrapping as in
        // is_nth_last_child.
        layout(children() - siblingsBefore(el));
        return Base::is_last_child_inline(el);
    }
    bool have_inline_child() const override
    {
        layout(0);
        return Base::have_inline_child();
    }
    int get_floats_height(litehtml::element_float el_float = litehtml::float_none) const override
    {
        // The float queries from here on all count by floats(), so a page with many floats costs
        // more at each line even when the text stays the same.
        layout(floats());
        return Base::get_floats_height(el_float);
    }
    int get_left_floats_height() const override
    {
        layout(floats());
        return Base::get_left_floats_height();
    }
    int get_right_floats_height() const override
    {
        layout(floats());
        return Base::get_right_floats_height();
    }
    int get_line_left(int y) override
    {
        layout(floats());
        return Base::get_line_left(y);
    }
    int get_line_right(int y, int def_right) override
    {
        layout(floats());
        return Base::get_line_right(y, def_right);
    }
    void get_line_left_right(int y, int def_right, int& ln_left, int& ln_right) override
    {
        layout(floats());
        Base::get_line_left_right(y, def_right, ln_left, ln_right);
    }
    void add_float(const element::ptr& el, int x, int y) override
    {
        layout(floats());
        Base::add_float(el, x, y);
    }
    void update_floats(int dy, const element::ptr& parent) override
    {
        layout(floats());
        Base::update_floats(dy, parent);
    }
    void add_positioned(const element::ptr& el) override
    {
        layout(this->m_positioned.size());
        Base::add_positioned(el);
    }
    int find_next_line_top(int top, int width, int def_right) override
    {
        layout(floats());
        return Base::find_next_line_top(top, width, def_right);
    }

    // --- Drawing ---
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override
    {
        // Drawing has its own count and limit, so it can be cleared for each frame without losing
        // the layout count.
        work_.addDrawing(1);
        Base::draw(hdc, x, y, clip);
    }
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                       litehtml::draw_flag flag, int zindex) override
    {
        // The library goes through all the children for each draw flag it is called with, so an
        // element with 6 children adds 7 units on every such pass, whether or not the children are
        // drawn in it.
        work_.addDrawing(1 + children());
        Base::draw_children(hdc, x, y, clip, flag, zindex);
    }
    void draw_stacking_context(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                               bool with_positioned) override
    {
        // Counts the positioned elements, which the library orders and draws by z-index; the
        // passes over ordinary children are counted in draw_children.
        work_.addDrawing(1 + this->m_positioned.size());
        Base::draw_stacking_context(hdc, x, y, clip, with_positioned);
    }

private:
    // The fixed 1 makes even layout(0) count, so a call with no loop of its own is never free. It
    // can be const, as the const overrides need, because work_ is a reference and the object
    // behind it is not part of the element.
    void layout(size_t loop) const { work_.addLayout(1 + loop); }
    size_t children() const { return this->m_children.size(); }
    // The floats a call looks through; the library keeps the last answer,
    // so most calls look at a few.
    size_t floats() const
    {
        // Integer division: 7 floats on both sides together give 0, 20 give 2. The caller's fixed
        // unit still counts when this is 0.
        return (this->m_floats_left.size() + this->m_floats_right.size()) / FloatsPerUnit;
    }
    // The children before `el`, which the library's sibling searches walk.
    size_t siblingsBefore(const element::ptr& el) const
    {
        // Compares the pointers, not the contents. When `el` is not among the children the loop
        // ends at their number, which is also how far the library's search would go. The walk
        // itself costs as much as the search it counts.
        size_t before = 0;
        while (before < this->m_children.size() && this->m_children[before] != el)
            ++before;
        return before;
    }
    size_t cells() const
    {
        // The grid is null except in tables. Both factors are widened before the product, so it is
        // not computed in int.
        return this->m_grid
                   ? size_t(this->m_grid->rows_count()) * size_t(this->m_grid->cols_count())
                   : 0;
    }

    // Not owned. Elements go on counting as long as they live, drawing included, so the EngineWork
    // must outlive the document.
    EngineWork& work_;
};

// A style element, counting the parse of its text by the bytes of each
// text it gets.
class CountedStyle final : public litehtml::el_style
{
public:
    CountedStyle(const std::shared_ptr<litehtml::document>& doc, EngineWork& work)
        : el_style(doc), work_(work)
    {
    }
    // The text reaches a style element as children, so this is where its size is known. With
    // SheetByteWeight at 4, a child with 100 bytes of text adds 401 units. A null child is not
    // counted and goes on to the library as it came.
    bool appendChild(const element::ptr& el) override
    {
        if (el) {
            litehtml::tstring text;
            el->get_text(text);
            work_.addLayout(1 + SheetByteWeight * text.size());
        }
        return el_style::appendChild(el);
    }

private:
    EngineWork& work_;
};

// One row of the tag table. The maker is a plain function pointer, which lets the whole table be
// constexpr.
struct TagClass
{
    const char* tag;
    std::shared_ptr<element> (*make)(const std::shared_ptr<litehtml::document>& doc,
                                     EngineWork& work);
};

// Instantiated once for each library class, giving every row of the table a function of the same
// signature. The element is created by make_shared because the library's elements hand out shared
// pointers to themselves.
template <class Base>
std::shared_ptr<element> make(const std::shared_ptr<litehtml::document>& doc, EngineWork& work)
{
    return std::make_shared<Counted<Base>>(doc, work);
}

// Has the signature of make, so the style row fits the table although its class is not a Counted
// one.
std::shared_ptr<element> makeStyle(const std::shared_ptr<litehtml::document>& doc, EngineWork& work)
{
    return std::make_shared<CountedStyle>(doc, work);
}

// The library's own class of each tag; every other tag is a plain html_tag.
constexpr TagClass TagClasses[] = {
    {"br", make<litehtml::el_break>},
    {"p", make<litehtml::el_para>},
    {"img", make<litehtml::el_image>},
    {"table", make<litehtml::el_table>},
    {"td", make<litehtml::el_td>},
    {"th", make<litehtml::el_td>},
    {"link", make<litehtml::el_link>},
    {"title", make<litehtml::el_title>},
    {"a", make<litehtml::el_anchor>},
    {"tr", make<litehtml::el_tr>},
    {"base", make<litehtml::el_base>},
    {"body", make<litehtml::el_body>},
    {"div", make<litehtml::el_div>},
    {"font", make<litehtml::el_font>},
    {"style", makeStyle},
};

// Elements the library makes itself: script, which does no work of its own,
// and li, whose class the library does not publish; the work of placing an
// item is counted by its list, and that of its content by its children.
constexpr const char* LibraryMade[] = {"script", "li"};

} // namespace

// Compares tags exactly, case included, so `tag` must be non-null and in the lower case of the
// tables. A new element class needs a row in TagClasses; without one its tag is made as a plain
// html_tag and loses the behaviour of its own class.
std::shared_ptr<element> createCountedElement(const char* tag,
                                              const std::shared_ptr<litehtml::document>& doc,
                                              EngineWork& work)
{
    // Must come before the fallback at the end, which would otherwise turn a list item into a
    // plain html_tag.
    for (const char* made : LibraryMade)
        if (std::strcmp(tag, made) == 0)
            return nullptr;
    for (const TagClass& tagClass : TagClasses)
        if (std::strcmp(tag, tagClass.tag) == 0)
            return tagClass.make(doc, work);
    return make<litehtml::html_tag>(doc, work);
}
