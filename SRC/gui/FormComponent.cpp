/*
 * Implements the tree behaviour shared by all form elements: focus, event forwarding, visibility
 * and default sizes. The focus is stored nowhere as a pointer; it is the chain of focusIndex
 * values from the root, which focus() builds, blur() clears and focusedLeaf() follows. moveFocus()
 * recurses through the virtual focusNext() and focusPrev(), each container trying its own children
 * before leaving the move to its parent. The global paintedFrames links painting to this walk, as
 * wrapping at the root waits for enough paints.
 */
#include "gui/FormComponent.h"

#include "model/system/Config.h"

uint8_t paintedFrames = 0;

int32_t FormComponent::preferredWidth()
{
    return -1;
}

int32_t FormComponent::preferredHeight()
{
    return 0;
}

void FormComponent::onFocusChanged(bool) {}

FormComponent::~FormComponent()
{
    // The parent must still be alive here, so a container has to delete its children before it
    // goes itself.
    if (parent && parent->childAt(parent->focusIndex) == this)
        parent->focusIndex = -1;
}

void FormComponent::paint(Canvas&, bool)
{
    // Counting stops at the limit, so the 8-bit counter cannot overflow.
    if (!parent && paintedFrames < PaintedFramesBeforeWrap)
        ++paintedFrames;
}

int32_t FormComponent::addChild(FormComponent* child)
{
    child->parent = this;
    return 0;
}

FormComponent* FormComponent::childAt(int)
{
    return nullptr;
}

int32_t FormComponent::childCount()
{
    return 0;
}

int32_t FormComponent::childOffset(int)
{
    return 0;
}

bool FormComponent::setFocus(bool on)
{
    if (on)
        return focus();
    blur();
    return true;
}

bool FormComponent::focusNext()
{
    return moveFocus(1);
}

bool FormComponent::focusPrev()
{
    return moveFocus(-1);
}

bool FormComponent::handleEvent(int event, int repeat)
{
    if (!isVisible())
        return false;
    // focusIndex may be -1 here, so an override of childAt must answer null for an index outside
    // its children.
    FormComponent* child = childAt(focusIndex);
    return child ? child->handleEvent(event, repeat) : false;
}

void FormComponent::restoreFocus() {}

void FormComponent::selectInGroup(FormComponent*) {}

void FormComponent::setVisible(bool visible)
{
    if (visible)
        visibleFlags |= VisibleFlagVisible;
    else
        visibleFlags &= ~VisibleFlagVisible;
    // The test still works after the flag is cleared, because focusedLeaf() does not look at
    // visibility.
    if (!visible && isFocusedLeaf()) {
        restoreFocus();
        if (parent)
            parent->setFocus(true);
    }
}

bool FormComponent::focus()
{
    FormComponent* leaf = focusedLeaf();
    if (leaf == this)
        return true;
    if (!isEnabled() || !isVisible())
        return false;
    // Clears the old path right up to the root. Stale indices left in the old branch would make
    // moveFocus() resume in its middle instead of entering it afresh.
    if (leaf)
        leaf->blur();
    // The hook runs before the path is rebuilt, so in it a component with a parent is not yet the
    // focused leaf.
    onFocusChanged(true);
    focusIndex = -1;
    FormComponent* child = this;
    for (FormComponent* ancestor = parent; ancestor; ancestor = ancestor->parent) {
        ancestor->focusIndex = static_cast<int16_t>(ancestor->indexOfChild(child));
        child = ancestor;
    }
    return true;
}

void FormComponent::blur()
{
    if (focusedLeaf() != this)
        return;
    // The hook runs first, while isEditing() and isFocusedLeaf() still give their old answers.
    onFocusChanged(false);
    flags &= ~FlagEditing;
    for (FormComponent* c = this; c; c = c->parent)
        c->focusIndex = -1;
}

FormComponent* FormComponent::focusedLeaf()
{
    // With no focus path the root itself is the answer, so a root counts as focused after blur().
    FormComponent* c = root();
    while (c && c->focusIndex >= 0)
        c = c->childAt(c->focusIndex);
    return c;
}

void FormComponent::setDisabled(bool disabled)
{
    if (disabled)
        flags &= ~FlagEnabled;
    else
        flags |= FlagEnabled;
    if (disabled && isFocusedLeaf()) {
        restoreFocus();
        if (parent)
            parent->setFocus(true);
    }
}

void FormComponent::setSize(int16_t newWidth, int16_t newHeight, uint8_t newPadding)
{
    width = newWidth;
    height = newHeight;
    padding = newPadding;
}

int FormComponent::indexOfChild(const FormComponent* child)
{
    const int count = childCount();
    for (int i = 0; i < count; ++i)
        if (childAt(i) == child)
            return i;
    return -1;
}

FormComponent* FormComponent::root()
{
    FormComponent* c = this;
    while (c->parent)
        c = c->parent;
    return c;
}

int32_t FormComponent::layoutHeight()
{
    if (!isVisible())
        return 0;
    return height >= 0 ? height : preferredHeight();
}

// Unlike layoutHeight(), this ignores visibility: a hidden component keeps its width.
int32_t FormComponent::layoutWidth()
{
    return width >= 0 ? width : preferredWidth();
}

void FormComponent::setEditing(bool on)
{
    if (on)
        flags |= FlagEditing;
    else
        flags &= ~FlagEditing;
}

void FormComponent::notify()
{
    if (notifyHandler)
        notifyHandler();
}

// Depth-first walk to the next focusable leaf in the direction of `step`.
bool FormComponent::moveFocus(int step)
{
    if (!isVisible())
        return false;
    const int count = childCount();
    const int first = step > 0 ? 0 : count - 1;
    const int last = step > 0 ? count - 1 : 0;
    const auto moveChild = [step](FormComponent* child) {
        return child && (step > 0 ? child->focusNext() : child->focusPrev());
    };

    int index;
    bool entering;
    if (focusIndex == -1) {
        // The first test matters because focus() also returns true for the component that already
        // has the focus; without it a focused container would never pass the move on to its
        // children.
        if (focusedLeaf() != this && focus())
            return true; // an enabled container takes the focus itself first
        if (count < 1)
            return false;
        index = first;
        entering = true;
    } else if (focusIndex < 0) {
        return false;
    } else {
        index = focusIndex;
        entering = false;
    }

    bool moved = moveChild(childAt(index));
    // No notification here, since this container's own focused child is still the same.
    if (moved && !entering)
        return true; // the move happened inside the child
    // The limit of count attempts ends the walk when no child takes the focus. With three
    // children, the focus in child 1 and step +1, a wrapping root tries 1, then 2, 0 and 1 again.
    for (int attempt = 0; !moved && attempt < count; ++attempt) {
        if (index == last) {
            if (parent)
                return false; // the parent moves on
            if (!appConfig().rollNavigation || paintedFrames < PaintedFramesBeforeWrap) {
                // Restarting the count on a refused wrap means that a key held at the end keeps
                // postponing it.
                paintedFrames = 0;
                return false;
            }
            // Clears the path so that the first child is entered from outside; otherwise a root
            // with a single child would ask it to move on from its old end.
            if (FormComponent* leaf = focusedLeaf())
                leaf->blur();
            paintedFrames = 0;
            index = first;
        } else {
            index += step;
        }
        moved = moveChild(childAt(index));
    }
    if (!moved)
        return false;
    paintedFrames = 0;
    notify();
    return true;
}

bool focusComponent(FormComponent* component)
{
    return component && component->focus();
}
