/*
 * Walks the log chooser through its two levels, day folders and the logs of one day, with real
 * files in a temporary working folder. The form is driven directly: press focuses a row and sends
 * it a key, and the tests then compare the entries, row texts and page start. Child 0 is the row
 * to the previous page and the last child the row to the next, so entries begin at row 1. Choosing
 * a log writes its path into the fixture's target string.
 */
#include "mainmenu/apps/LogFileSelectForm.h"

#include "mainmenu/apps/AnalyzerTestSupport.h"

#include "gui/Keys.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The log chooser: day folders and logs newest first, ten a page, row texts,
// choosing and deleting.
namespace {

// The day is padded to two digits, so 5 gives "20120305" and names sort by date.
std::string dayName(int day)
{
    return "201203" + std::string(day < 10 ? "0" : "") + std::to_string(day);
}

class LogFileSelectFormTest : public AnalyzerScreenFixture
{
protected:
    // Day folders 1..days of March 2012, each with one log.
    void makeDays(int days)
    {
        for (int day = 1; day <= days; ++day)
            writeLog("# M\n", ("./Log/" + dayName(day) + "/10-00-00.log").c_str());
    }

    std::unique_ptr<LogFileSelectForm> open()
    {
        auto form = std::make_unique<LogFileSelectForm>(&target);
        // Child 1 is the first entry, because child 0 is the previous-page row even while hidden.
        form->focusChild(true, 1);
        return form;
    }

    static std::vector<std::string> names(const LogFileSelectForm& form)
    {
        std::vector<std::string> out;
        for (int i = 0; i < form.entryCount(); ++i)
            out.emplace_back(form.entry(i).name.c_str());
        return out;
    }

    // Both ends are included, in the order the form lists them: days(5, 1) gives five names from
    // the 5th down to the 1st.
    static std::vector<std::string> days(int newest, int oldest)
    {
        std::vector<std::string> out;
        for (int day = newest; day >= oldest; --day)
            out.push_back(dayName(day));
        return out;
    }

    // The row is a child index, so 1 is the first entry; a cell that is no label gives an empty
    // text.
    static std::string rowText(LogFileSelectForm& form, int row, int column)
    {
        auto* label = dynamic_cast<Lbel*>(form.childAt(row)->childAt(column));
        return label ? label->text.c_str() : "";
    }

    // Presses `key` on row `row`, answering a question with `answer` 50 ms
    // after the press.
    void press(LogFileSelectForm& form, int row, int key, uint32_t answer = 0)
    {
        form.focusChild(true, row);
        // The answer is scheduled before the key is sent, since the question is asked and answered
        // inside handleEvent.
        if (answer != 0) {
            const int64_t now = harness->clock.now;
            harness->holdKey(answer, now + 50, now + 100);
        }
        form.handleEvent(key, 0);
    }

    // The next-page row remains the last child when there is no further page and is merely hidden.
    bool nextShown(LogFileSelectForm& form) const
    {
        return form.childAt(form.childCount() - 1)->isVisible();
    }

    // The form keeps a pointer to this string, so it has to outlive the form.
    String target;
};

TEST_F(LogFileSelectFormTest, DayFoldersPageByTenNewestFirst)
{
    makeDays(25);
    auto form = open();
    EXPECT_TRUE(form->listsFolders());
    EXPECT_EQ(names(*form), days(25, 16));
    EXPECT_FALSE(form->childAt(0)->isVisible());
    EXPECT_TRUE(nextShown(*form));
    EXPECT_EQ(rowText(*form, 1, 1), "2012/03/25");

    press(*form, form->childCount() - 1, KEY_ENTER);
    EXPECT_EQ(names(*form), days(15, 6));
    EXPECT_EQ(form->pageStart(), 10);
    // F5 on the next-page row works like Enter.
    press(*form, form->childCount() - 1, KEY_5);
    EXPECT_EQ(names(*form), days(5, 1));
    EXPECT_FALSE(nextShown(*form));
    press(*form, 0, KEY_ENTER);
    EXPECT_EQ(names(*form), days(15, 6));
    EXPECT_TRUE(form->childAt(0)->isVisible());
}

TEST_F(LogFileSelectFormTest, LogsOfADayWithTimeModelAndSize)
{
    const std::string day = "./Log/20120301/";
    // The header is 9 bytes with its line end, so the file has 1009 bytes and shows as "1.0KB".
    writeLog("# Glider\n" + std::string(1000, 'x'), (day + "09-05-07.log").c_str());
    writeLog("no header\n", (day + "11-00-00.LOG").c_str());
    writeLog("#Heli\n", (day + "12-00-00-1.Log").c_str());
    writeLog("x", (day + "notes.txt").c_str());
    writeLog("x", (day + ".hidden.log").c_str());
    auto form = open();
    press(*form, 1, KEY_ENTER);
    EXPECT_FALSE(form->listsFolders());
    EXPECT_EQ(names(*form),
              (std::vector<std::string>{"12-00-00-1.Log", "11-00-00.LOG", "09-05-07.log"}));
    // Text after the "#" is kept as written behind one space, so "#Heli" shows one space and "#
    // Glider" two. Only a name that is purely a time gets colons; the one ending in "-1" keeps its
    // dashes.
    EXPECT_EQ(rowText(*form, 1, 1), "12-00-00 Heli");
    EXPECT_EQ(rowText(*form, 2, 1), "11:00:00");
    EXPECT_EQ(rowText(*form, 3, 1), "09:05:07  Glider");
    EXPECT_EQ(rowText(*form, 3, 2), "1.0KB");
    setToastText(nullptr, 0);
    form->update(0);
    EXPECT_EQ(form->softKeys[2].kind, SoftKey::IconKey);
    paintScreen(*form);
    EXPECT_TRUE(matchesGoldenScreen("log_file_select"));

    press(*form, 3, KEY_ENTER);
    EXPECT_STREQ(target.c_str(), "./Log/20120301/09-05-07.log");
    EXPECT_EQ(form->result(), 1);
}

TEST_F(LogFileSelectFormTest, EscLeavesTheDayAtTheFolderPageItCameFrom)
{
    makeDays(12);
    auto form = open();
    // Twelve days put days 2 and 1 on the second page, so row 2 is day 1; Esc must restore both
    // that page and that row.
    press(*form, form->childCount() - 1, KEY_ENTER);
    press(*form, 2, KEY_ENTER); // day 1
    EXPECT_FALSE(form->listsFolders());
    form->handleEvent(KEY_ESC, 0);
    EXPECT_TRUE(form->listsFolders());
    EXPECT_EQ(names(*form), days(2, 1));
    EXPECT_EQ(form->focusIndex, 2);
}

TEST_F(LogFileSelectFormTest, DeletingTheOnlyEntryOfPageTwoReturnsToPageOne)
{
    makeDays(11);
    auto form = open();
    press(*form, form->childCount() - 1, KEY_ENTER);
    ASSERT_EQ(names(*form), days(1, 1));
    // Day 1 is alone on page two. Once it is deleted together with its log, the ten remaining days
    // fill one page, so the next-page row is hidden too.
    press(*form, 1, KEY_3, KEY_5);
    EXPECT_FALSE(folder.exists("Log/20120301"));
    EXPECT_EQ(form->pageStart(), 0);
    EXPECT_EQ(names(*form), days(11, 2));
    EXPECT_FALSE(nextShown(*form));
}

TEST_F(LogFileSelectFormTest, NothingIsDeletedWithoutTheAnswerOrTheModelLockCode)
{
    makeDays(2);
    auto form = open();
    press(*form, 1, KEY_3, KEY_ESC);
    EXPECT_TRUE(folder.exists("Log/20120302"));

    appConfig().modelLockCode = 12;
    FormTable::add(form_key::ModelLock, [](ModelLockMode) -> std::unique_ptr<Form> {
        return std::make_unique<AnsweringForm>(0);
    });
    press(*form, 1, KEY_3, KEY_5);
    EXPECT_TRUE(folder.exists("Log/20120302"));
    EXPECT_EQ(form->entryCount(), 2);
}

} // namespace
