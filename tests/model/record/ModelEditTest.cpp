/*
 * Checks that a ModelEdit holds the model lock for its lifetime and, on release, sets the model's
 * modified flag if a change was recorded. Changes are recorded by markChanged or by a set that
 * really alters the field. The lock belongs to the Model class and not to one model, so edits of
 * different models exclude each other too, and the tests put each edit in its own block to see the
 * state after release.
 */
#include "model/record/ModelEdit.h"

#include "model/record/Model.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ModelEditTest : public ::testing::Test
{
protected:
    // The lock outlives a single test, so one that is left held would disturb the tests after it.
    // Checking at both ends pins the blame on the right test.
    void SetUp() override { ASSERT_FALSE(Model::isLocked()); }
    void TearDown() override { EXPECT_FALSE(Model::isLocked()); }

    Model model;
};

struct EditCase
{
    const char* name;
    std::function<void(ModelEdit&)> edit;
    bool changed;
};

TEST_F(ModelEditTest, ReleasesWithTheChangeTheEditRecorded)
{
    const EditCase cases[] = {
        {"read only", [](ModelEdit& e) { (void)e.model().motorCount; }, false},
        {"unmarked write", [](ModelEdit& e) { e.model().runtime.heldFunctionId = 3; }, false},
        {"marked", [](ModelEdit& e) { e.markChanged(); }, true},
        {"same number", [](ModelEdit& e) { e.set(e.model().motorCount, e.model().motorCount); },
         false},
        {"new number", [](ModelEdit& e) { e.set(e.model().motorCount, 3); }, true},
        {"same text", [](ModelEdit& e) { e.set(e.model().name, String("Glider")); }, false},
        {"new text", [](ModelEdit& e) { e.set(e.model().name, String("Trainer")); }, true},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.name.assign("Glider");
        model.motorCount = 1;
        model.modified = 0;
        {
            ModelEdit edit(model);
            EXPECT_TRUE(edit.isHeld());
            EXPECT_TRUE(Model::isLocked());
            c.edit(edit);
            EXPECT_EQ(edit.changed(), c.changed);
        }
        // Only valid after the block has ended, because the destructor both frees the lock and
        // passes the recorded change on to modified.
        EXPECT_FALSE(Model::isLocked());
        EXPECT_EQ(model.modified, c.changed ? 1 : 0);
    }
}

TEST_F(ModelEditTest, SetAnswersWhetherTheFieldChangedAndNarrowsToTheField)
{
    ModelEdit edit(model);
    model.motorCount = 2;
    EXPECT_FALSE(edit.set(model.motorCount, 2));
    EXPECT_FALSE(edit.changed());
    // 0x104 is 260, of which a uint8_t keeps the low byte, 4. The field goes from 2 to 4, so this
    // counts as a change.
    EXPECT_TRUE(edit.set(model.motorCount, 0x104)); // stored as uint8_t
    EXPECT_EQ(model.motorCount, 4);
    EXPECT_TRUE(edit.changed());
}

TEST_F(ModelEditTest, AnEarlierChangeStaysRecordedAfterAReadOnlyEdit)
{
    model.modified = 1;
    {
        ModelEdit edit(model);
    }
    EXPECT_EQ(model.modified, 1);
}

TEST_F(ModelEditTest, TheEditedCopyIsMarkedNotTheModelItWasCopiedFrom)
{
    Model copy;
    {
        ModelEdit edit(copy);
        // Copies while the edit is already open. The mark is applied at release, after the copy,
        // so the copied contents cannot wipe it out.
        copy.copyFrom(model);
        edit.markChanged();
    }
    EXPECT_EQ(copy.modified, 1);
    EXPECT_EQ(model.modified, 0);
}

TEST_F(ModelEditTest, TryBeginHoldsOnlyAFreeLock)
{
    {
        ModelEdit free = ModelEdit::tryBegin(model);
        EXPECT_TRUE(free.isHeld());
        EXPECT_TRUE(Model::isLocked());
        free.markChanged();
    }
    EXPECT_FALSE(Model::isLocked());
    EXPECT_EQ(model.modified, 1);

    model.modified = 0;
    {
        ModelEdit outer(model);
        {
            // The lock is taken, so tryBegin returns at once with an edit that holds nothing. Its
            // destructor must not free the outer edit's lock, and its mark must not reach the
            // model.
            ModelEdit inner = ModelEdit::tryBegin(model);
            EXPECT_FALSE(inner.isHeld());
            inner.markChanged(); // not released by the inner edit
        }
        EXPECT_TRUE(Model::isLocked());
        EXPECT_EQ(model.modified, 0);
    }
    EXPECT_FALSE(Model::isLocked());
    EXPECT_EQ(model.modified, 0);
}

TEST_F(ModelEditTest, ANestedEditNeverReturns)
{
    // In a build without NDEBUG the statement runs in a child process, which has to die with this
    // message. The lock taken there does not affect this process, so TearDown still finds it free.
    EXPECT_DEBUG_DEATH(
        {
            ModelEdit outer(model);
            ModelEdit inner(model);
        },
        "never nested");
}

} // namespace
