/*
 * Turns a path into a drawable help page in two stages. open() resolves the path, reads the file
 * into html_ and starts its check; settle(), reached from open() or from the poll() that finds the
 * verdict, parses html_ into document_ or refuses the page. draw() then lays the document out when
 * it has no layout for the current clip size, and moves the shown scroll position towards the
 * target. Link selection works on the target position, and followLink() and back() go through
 * open() again, with the history surviving each change of page.
 */
#include "gui/help/HelpViewer.h"

#include "graphics/Canvas.h"
#include "graphics/ImageFile.h"
#include "gui/ColourScheme.h"
#include "gui/help/CheckedPages.h"
#include "gui/help/HelpPageSupport.h"
#include "platform/FileLayer.h"
#include "platform/FirmwareHeap.h"

#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int MaxExtensionLength = 7;
// The most of the check program's error output a log line quotes.
constexpr size_t MaxLoggedErrorBytes = 300;

constexpr const char TextPagePrefix[] = "<html><body><pre style=\"white-space:pre-wrap\">";
constexpr const char TextPageSuffix[] = "</pre></body></html>";

// Lower-cased text after the last '.' of the path, at most 7 characters.
void pathExtension(const char* path, char* extension)
{
    // The search covers the whole path, so a dot in a folder name counts when the file name has
    // none. The text found then contains a '/', which isHtmlPath() does not match.
    const char* dot = std::strrchr(path, '.');
    int length = 0;
    if (dot) {
        // Cutting at 7 characters cannot turn another extension into "htm" or "html", as those are
        // shorter than the cut.
        for (const char* p = dot + 1; *p && length < MaxExtensionLength; ++p)
            extension[length++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    extension[length] = '\0';
}

// The HTML escape of a byte of plain text, null when it stands for itself.
const char* htmlEscape(char byte)
{
    switch (byte) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

// Copies the text to out and returns the end of the copy.
char* copyText(char* out, const char* text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

// Pages named ".htm" or ".html" (any case) are HTML; the rest plain text.
bool isHtmlPath(const char* path)
{
    char extension[MaxExtensionLength + 1];
    pathExtension(path, extension);
    return std::strcmp(extension, "htm") == 0 || std::strcmp(extension, "html") == 0;
}

// A plain-text page as the HTML of preformatted text, in a firmware-heap
// buffer (release with heapFree); null when out of memory.
char* textPageHtml(const char* text, uint32_t size, uint32_t* length)
{
    // Each sizeof counts its string's terminator, so the final zero already has its room. The loop
    // adds the exact space of the escaped text: "a<b" takes 1 + 4 + 1 = 6 bytes. Both passes must
    // use htmlEscape() alike, or the second would write past the buffer.
    size_t bytes = sizeof TextPagePrefix + sizeof TextPageSuffix;
    for (uint32_t i = 0; i < size; ++i) {
        const char* escape = htmlEscape(text[i]);
        bytes += escape ? std::strlen(escape) : 1;
    }
    char* page = static_cast<char*>(heapMalloc(bytes, firmwarePool()));
    if (!page)
        return nullptr;
    char* out = copyText(page, TextPagePrefix);
    for (uint32_t i = 0; i < size; ++i) {
        const char* escape = htmlEscape(text[i]);
        if (escape)
            out = copyText(out, escape);
        else
            *out++ = text[i];
    }
    out = copyText(out, TextPageSuffix);
    *out = '\0';
    *length = static_cast<uint32_t>(out - page);
    return page;
}

} // namespace

HelpViewer::HelpViewer()
{
    context_.load_master_stylesheet(helpMasterStyleSheet());
}

HelpViewer::~HelpViewer()
{
    // The check works on html_ and calls back into this viewer for files, so it is stopped before
    // either goes away.
    checker_.cancel();
    freeHtml();
    reset();
}

// Leaves pageCheck_, html_, the pictures, the user style sheet and the history alone; open() deals
// with the first three itself. With laidOut_ false and both scroll positions at ScrollNotSet, the
// next draw() of a document lays it out and chooses its start position.
void HelpViewer::reset()
{
    links_.clear();
    selectedLink_ = -1;
    document_.reset();
    folder_.clear();
    fileName_.clear();
    docKind_ = DocNone;
    clientWidth_ = ViewWidth;
    clientHeight_ = ViewHeight;
    laidOut_ = false;
    shownScroll_ = ScrollNotSet;
    targetScroll_ = ScrollNotSet;
    caption_.clear();
}

void HelpViewer::buildUserStyleSheet()
{
    // reset() does not touch this sheet, so once it has rules they serve all later pages too.
    if (!userStyleSheet_.selectors().empty())
        return;
    const std::string text = userStyleSheetText(themeColor(ColourForeground),
                                                themeColor(ColourEdit), themeColor(ColourFocus));
    userStyleSheet_.parse_stylesheet(text.c_str(), nullptr, nullptr, nullptr);
    // The library applies rules in list order, so they have to be sorted by specificity for the
    // stronger ones to win.
    userStyleSheet_.sort_selectors();
}

// On success *check stays Unreadable and has no meaning; callers go by the returned pointer. *size
// is set only together with a non-null result.
char* HelpViewer::readWholeFile(const char* path, uint32_t limit, uint32_t* size, PageCheck* check)
{
    FileHandle file = nullptr;
    *check = PageCheck::Unreadable;
    if (fileOpenRead(path, &file) != 0) {
        // errno is looked at straight after the failed open, before another call can change it.
        if (errno == EMFILE || errno == ENFILE)
            *check = PageCheck::NoFileHandles;
        return nullptr;
    }
    const uint32_t length = fileSize(&file);
    if (length > limit)
        *check = PageCheck::TooLarge;
    // The limit is tested before memory is asked for, so an oversized file costs no buffer and
    // length + 1 is computed only for a length within the limit.
    char* buffer =
        length > limit ? nullptr : static_cast<char*>(heapMalloc(length + 1, firmwarePool()));
    uint32_t count = 0;
    // A short read counts as a failure, so no caller gets a page or sheet cut off in the middle.
    if (buffer && (fileRead(buffer, length, &file, &count) != 0 || count != length)) {
        heapFree(buffer, firmwarePool());
        buffer = nullptr;
    }
    fileClose(&file);
    // An empty file still yields a buffer, holding just the terminator, with *size 0. That keeps
    // it apart from a failure, which is null.
    if (buffer) {
        buffer[length] = '\0';
        *size = length;
    }
    return buffer;
}

PageFiles::SheetRead HelpViewer::readSheet(const std::string& url, std::string* text)
{
    String path;
    if (resolvePageReference(folder_.c_str(), url.c_str(), &path) != 0)
        return SheetRead::Missing;
    uint32_t size = 0;
    PageCheck check = PageCheck::Unreadable;
    char* content = readWholeFile(path.c_str(), page_limits::MaxStyleSheetBytes, &size, &check);
    // An oversized sheet also comes back as null, so this test must precede the one for content.
    // The other failures, such as lack of memory or file handles, all count as a missing sheet.
    if (check == PageCheck::TooLarge)
        return SheetRead::Refused;
    if (!content)
        return SheetRead::Missing;
    text->assign(content, size);
    heapFree(content, firmwarePool());
    return SheetRead::Found;
}

bool HelpViewer::resolvePicture(const std::string& src, std::string* path)
{
    String resolved;
    if (resolvePageReference(folder_.c_str(), src.c_str(), &resolved) != 0)
        return false;
    path->assign(resolved.c_str());
    return true;
}

PageFiles::PictureRead HelpViewer::readPicture(const std::string& path, std::string* bytes)
{
    FileHandle file = nullptr;
    if (fileOpenRead(path.c_str(), &file) != 0)
        return PictureRead::Missing;
    const uint32_t length = fileSize(&file);
    // TooLarge is the preset answer, so a file above the limit is reported without being read. A
    // short read becomes Missing, and bytes is emptied unless the whole file arrived.
    PictureRead read = PictureRead::TooLarge;
    if (length <= page_limits::MaxPictureFileBytes) {
        bytes->resize(length);
        uint32_t count = 0;
        read = fileRead(bytes->data(), length, &file, &count) == 0 && count == length
                   ? PictureRead::Read
                   : PictureRead::Missing;
    }
    fileClose(&file);
    if (read != PictureRead::Read)
        bytes->clear();
    return read;
}

// Takes over html_, so the caller must have released the previous one, and folder_ must be set
// already because readSheet() and resolvePicture() resolve against it. The size limit applies to
// the file as stored; for a plain-text page, htmlSize_ and the check get the longer framed text.
PageCheck HelpViewer::readCheckedPage(const char* path)
{
    PageCheck check = PageCheck::Unreadable;
    uint32_t size = 0;
    char* text = readWholeFile(path, page_limits::MaxPageBytes, &size, &check);
    if (!text)
        return check;
    if (isHtmlPath(path)) {
        html_ = text;
    } else {
        html_ = textPageHtml(text, size, &size);
        heapFree(text, firmwarePool());
        if (!html_)
            return PageCheck::Unreadable;
    }
    htmlSize_ = size;
    return checkedPages().check(checker_, html_, size, *this);
}

void HelpViewer::freeHtml()
{
    if (html_)
        heapFree(html_, firmwarePool());
    html_ = nullptr;
    htmlSize_ = 0;
}

// The old page is taken down completely before the new path is looked at, so a failure leaves no
// document behind. Any running check is cancelled before freeHtml() releases the text it was
// started with.
PageCheck HelpViewer::open(const char* path, int linkIndex, int scroll)
{
    requested_ = String(path); // path may point into this viewer's own texts
    images_.clear();
    checker_.cancel();
    work().reset();
    freeHtml();
    reset();
    refusal_.clear();
    folder_.assign(requested_);
    pageCheck_ = PageCheck::Unreadable;
    openLink_ = linkIndex;
    openScroll_ = scroll;
    const int length = requested_.length();
    // An empty or one-character path, or one that names a folder, ends here as Unreadable without
    // settle(), so there is no refusal text and no log line; folder_ keeps the requested path.
    if (length <= 1 || requested_.c_str()[length - 1] == '/')
        return pageCheck_;

    String resolved;
    if (resolvePageReference("", requested_.c_str(), &resolved) == 0) {
        const char* slash = std::strrchr(resolved.c_str(), '/');
        const char* name = slash ? slash + 1 : resolved.c_str();
        fileName_.assign(name);
        folder_.clear();
        // The folder keeps its trailing slash: "Help/en/index.htm" splits into "Help/en/" and
        // "index.htm". followLink() relies on this when it joins the two again. A file directly in
        // the working folder gets an empty folder_.
        for (const char* p = resolved.c_str(); p < name; ++p)
            folder_.append(*p);
        buildUserStyleSheet();
        pageCheck_ = readCheckedPage(resolved.c_str());
    }
    // Also reached when the path could not be resolved: pageCheck_ is still Unreadable then, and
    // settle() writes the refusal. With a kept verdict the page is loaded right here; a pending
    // one is left to poll().
    settle();
    return pageCheck_;
}

// Does work only while a check is pending; afterwards it just repeats the settled result, so it
// can be called on every tick.
PageCheck HelpViewer::poll()
{
    if (pageCheck_ != PageCheck::Pending)
        return pageCheck_;
    pageCheck_ = checker_.poll();
    // The verdict is stored with the text it belongs to, so this has to come before settle(),
    // which frees html_.
    if (pageCheck_ != PageCheck::Pending)
        checkedPages().remember(checker_, html_, htmlSize_);
    settle();
    return pageCheck_;
}

// Runs once the verdict is known and ends with either a document or a refusal. Parsing calls back
// into load_image() and import_css(), so the checker of images_ and the sheet counters are set
// before createDocument().
void HelpViewer::settle()
{
    if (pageCheck_ == PageCheck::Pending)
        return;
    if (pageCheck_ == PageCheck::Accepted && html_) {
        styleRefused_ = false;
        sheetsTaken_ = 0;
        images_.setChecker(&checker_);
        document_ = createDocument(html_, context_, &userStyleSheet_);
        // import_css() cannot stop the parse, it only sets the flag; the finished document is
        // thrown away here.
        if (styleRefused_) {
            document_.reset();
            pageCheck_ = PageCheck::TooManySheets;
        }
    }
    freeHtml();
    if (document_ && isHtmlPath(fileName_.c_str())) {
        docKind_ = DocHtml;
        collectLinks(openLink_);
        // A scroll of 0 leaves ScrollNotSet in place, so placePage() is free to start at the
        // selected link. Any other value is the position a history entry was left at.
        if (openScroll_ != 0) {
            shownScroll_ = openScroll_;
            targetScroll_ = openScroll_;
        }
    } else if (document_) {
        docKind_ = DocText;
    }
    // An accepted page that gave no document becomes Unreadable, so Accepted always means that a
    // document exists. The refusal names the file the checker blames, such as a picture, or else
    // the requested page.
    if (!document_) {
        if (pageCheck_ == PageCheck::Accepted)
            pageCheck_ = PageCheck::Unreadable;
        images_.clear();
        fileName_.clear();
        folder_.assign(requested_);
        if (const char* reason = pageRefusalText(pageCheck_)) {
            refusal_.assign(reason);
            refusal_.append(": ");
            refusal_.append(checker_.refusedFile().empty() ? requested_.c_str()
                                                           : checker_.refusedFile().c_str());
        }
        logRefusal(requested_.c_str());
    }
}

void HelpViewer::logRefusal(const char* path) const
{
    const char* reason = pageRefusalText(pageCheck_);
    if (!reason)
        return;
    // The first line of the program's error output that says something (a
    // sanitizer's report starts with a rule of '=').
    const std::string& errors = checker_.programErrors();
    size_t start = 0;
    size_t end = 0;
    for (; start < errors.size(); start = end + 1) {
        // Without a final line break find() gives npos, which min() turns into the end of the
        // text. For "=====\nERROR: x\n" the first line, 0 to 5, has no letter or digit, so the
        // second, 6 to 14, is quoted.
        end = std::min(errors.find('\n', start), errors.size());
        if (std::any_of(errors.begin() + long(start), errors.begin() + long(end),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            break;
    }
    // When no line qualifies, start can end up one past end; taking the smaller of the two keeps
    // the unsigned difference at 0 instead of wrapping around.
    const int length = int(std::min(end - std::min(start, end), MaxLoggedErrorBytes));
    if (start >= errors.size())
        qWarning("Help page %s: %s", path, reason);
    else
        qWarning("Help page %s: %s (page check: %.*s)", path, reason, length,
                 errors.c_str() + start);
}

// Only the index is set here. The visible mark waits for placePage(), which needs the layout
// anyway. If the list cannot grow, the links gathered so far stay usable.
void HelpViewer::collectLinks(int linkIndex)
{
    links_.clear();
    selectedLink_ = -1;
    for (const litehtml::element::ptr& anchor : prepareLinks(document_, userStyleSheet_)) {
        if (links_.append(anchor) != 0)
            break;
    }
    if (linkIndex >= 0 && linkIndex < links_.count())
        selectedLink_ = linkIndex;
}

// Accepts any index, including the -1 of "no selection", which spares callers a check. The element
// belongs to the page and must not be kept beyond reset().
litehtml::element* HelpViewer::linkElement(int index) const
{
    if (index < 0 || index >= links_.count())
        return nullptr;
    return links_[static_cast<uint16_t>(index)].get();
}

const char* HelpViewer::linkTarget(int index) const
{
    const litehtml::element* link = linkElement(index);
    return link ? link->get_attr("href") : nullptr;
}

bool HelpViewer::linkExtent(int index, int32_t* top, int32_t* bottom) const
{
    const litehtml::element* link = linkElement(index);
    if (!link || link->get_children_count() == 0)
        return false;
    const int last = static_cast<int>(link->get_children_count()) - 1;
    *top = link->get_child(0)->get_placement().y;
    const litehtml::position lastPlacement = link->get_child(last)->get_placement();
    *bottom = lastPlacement.y + lastPlacement.height;
    return true;
}

// The mark is the id attribute, through which an id rule of a style sheet can restyle the link.
// refresh_styles() finds the rules that match now and parse_styles() then reads the properties
// from them, so the order matters. No new layout is made.
void HelpViewer::markLink(int index, bool marked)
{
    litehtml::element* link = linkElement(index);
    if (!link)
        return;
    link->set_attr("id", marked ? "hover" : "");
    link->refresh_styles();
    link->parse_styles(true);
}

const char* HelpViewer::historyPath(int index) const
{
    if (index < 0 || index >= history_.count())
        return nullptr;
    return history_[static_cast<uint16_t>(index)].path.c_str();
}

int32_t HelpViewer::documentWidth() const
{
    return document_ ? document_->width() : 0;
}

int32_t HelpViewer::documentHeight() const
{
    return document_ ? document_->height() : 0;
}

void HelpViewer::layout()
{
    layOut(*document_, clientWidth_);
    laidOut_ = true;
}

void HelpViewer::placePage()
{
    layout();
    const int32_t bottom = clientHeight_ - documentHeight();
    int32_t start = 0;
    int32_t linkTop = 0;
    int32_t linkBottom = 0;
    // Link positions exist only after layout(). The link's top goes to the middle of the window,
    // within the page: for a window of 200 and a page of 500, a link at 250 gives 100 - 250 =
    // -150, one at 480 is held at -300 and one at 40 at 0.
    if (selectedLink_ >= 0) {
        markLink(static_cast<int>(selectedLink_), true);
        if (linkExtent(static_cast<int>(selectedLink_), &linkTop, &linkBottom))
            start = std::max(std::min(clientHeight_ / 2 - linkTop, 0), bottom);
    }
    // A position already set, by a history entry or by an earlier placement before a resize, takes
    // precedence over the link and is only held to the new end of the page.
    if (shownScroll_ <= 0)
        start = std::max(bottom, shownScroll_);
    shownScroll_ = start;
    targetScroll_ = start;
}

// Moves elapsedMs / 64 of the remaining distance, so the scroll slows down as it arrives: 100
// pixels away after 32 ms, travel is 3200 and the step 50. Below a travel of 128 the step is 1
// pixel, so the target is always reached, and min() prevents overshooting it. The product is
// 64-bit so that it cannot overflow.
void HelpViewer::animateScroll(int elapsedMs)
{
    const int64_t distance = static_cast<int64_t>(shownScroll_) - targetScroll_;
    const int64_t travel = static_cast<int64_t>(elapsedMs) * distance;
    if (distance > 0) {
        const int64_t step = travel >= 128 ? travel / 64 : 1;
        shownScroll_ -= static_cast<int32_t>(std::min(distance, step));
    } else if (distance < 0) {
        const int64_t step = travel <= -128 ? -travel / 64 : 1;
        shownScroll_ += static_cast<int32_t>(std::min(-distance, step));
    }
}

void HelpViewer::draw(const Canvas& canvas, int elapsedMs)
{
    if (!document_)
        return;
    const bool resized =
        !laidOut_ || canvas.clipWidth() != clientWidth_ || canvas.clipHeight() != clientHeight_;
    // get_client_rect() reports these two values to the library, so they must be current before
    // placePage() lays the page out.
    if (resized) {
        clientWidth_ = canvas.clipWidth();
        clientHeight_ = canvas.clipHeight();
        placePage();
    }
    if (!resized || docKind_ == DocHtml) {
        if (docKind_ == DocHtml)
            images_.age();
        animateScroll(elapsedMs);
    }
    // The library culls against the clip in its drawing coordinates, where
    // the document's top lies at the shown scroll position.
    const litehtml::position visible(0, 0, clientWidth_, clientHeight_);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, shownScroll_, &visible);
}

void HelpViewer::moveSelection(int step)
{
    if (!document_ || step == 0)
        return;
    if (docKind_ == DocHtml) {
        const int count = links_.count();
        const int direction = step > 0 ? 1 : -1;
        const int selected = static_cast<int>(selectedLink_);
        // Walks the list from one end and passes over everything up to the selected link, so
        // without a selection it takes the first link in the window, or the last one when going
        // backwards.
        for (int i = step > 0 ? 0 : count - 1; i >= 0 && i < count; i += direction) {
            if (selected >= 0 && (step > 0 ? i <= selected : i >= selected))
                continue;
            int32_t top = 0;
            int32_t bottom = 0;
            if (!linkExtent(i, &top, &bottom))
                continue;
            // Measured against the target, not the shown position, so key presses during the
            // animation count from where the page will stop. With target -100 and height 200 the
            // window is 100 to 300: a link at 120 to 136 qualifies, one at 290 to 306 does not.
            if (top > -targetScroll_ && bottom + 2 < clientHeight_ - targetScroll_) {
                if (selected >= 0)
                    markLink(selected, false);
                selectedLink_ = i;
                markLink(i, true);
                return;
            }
        }
    }
    // Reached only when no link could be selected. A positive step lowers the target: with a font
    // size of 16, step 2 takes it from 0 to -32.
    targetScroll_ -= step * get_default_font_size();
    targetScroll_ = std::min(targetScroll_, 0);
    targetScroll_ = std::max(targetScroll_, clientHeight_ - documentHeight());
    if (docKind_ == DocHtml)
        keepSelectionVisible();
}

void HelpViewer::keepSelectionVisible()
{
    if (docKind_ != DocHtml || selectedLink_ < 0)
        return;
    int32_t top = 0;
    int32_t bottom = 0;
    if (!linkExtent(static_cast<int>(selectedLink_), &top, &bottom))
        return;
    // Looser than the test in moveSelection(): a link that is still partly in the window stays
    // selected. With target -100, one ending at 90 is dropped and one from 95 to 105 is kept.
    if (bottom < -targetScroll_ || top > clientHeight_ - targetScroll_) {
        markLink(static_cast<int>(selectedLink_), false);
        selectedLink_ = -1;
    }
}

void HelpViewer::followLink()
{
    if (docKind_ != DocHtml || !document_)
        return;
    const litehtml::element* link = linkElement(static_cast<int>(selectedLink_));
    const char* href = link ? link->get_attr("href") : nullptr;
    if (!href)
        return;
    // The page itself may name the link to select on the target page; without the attribute, -1
    // selects none.
    const char* index = link->get_attr("data-i");
    const int nextLink = index ? std::atoi(index) : -1;

    // A reference to a place on this page reopens the page itself.
    const char* reference = href[0] == '#' ? fileName_.c_str() : href;
    String target;
    if (resolvePageReference(folder_.c_str(), reference, &target) != 0)
        return;

    // Written only after the target has resolved, so a link that leads nowhere changes neither the
    // page nor the history. The entry stays even if the new page is refused, so back() can return
    // from there.
    HistoryEntry entry;
    entry.path.assign(folder_);
    entry.path.append(fileName_);
    entry.linkIndex = static_cast<int32_t>(selectedLink_);
    entry.scroll = shownScroll_;
    if (history_.count() >= HistoryLimit)
        history_.removeAt(0);
    history_.append(std::move(entry));
    // open() destroys the document that owns href, so from here on only the copies in target and
    // nextLink may be used.
    open(target.c_str(), nextLink, 0);
}

bool HelpViewer::back()
{
    if (history_.isEmpty())
        return false;
    // The entry is moved out and removed before open(), so going back shortens the history by one
    // and adds nothing to it. True means an entry was used, not that its page could be loaded.
    const uint16_t newest = history_.count() - 1;
    HistoryEntry entry = std::move(history_[newest]);
    history_.removeAt(newest);
    open(entry.path.c_str(), entry.linkIndex, entry.scroll);
    return true;
}
