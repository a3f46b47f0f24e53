#pragma once

#include <cstdint>
#include <functional>

class Canvas;

// Number of times a root component (one without parent, normally a form) was
// painted since the focus last moved, counted up to 12. The rotary keys wrap
// around at the end of a form only once it has reached 12, so a held key
// stops at the end of a list for about half a second.
extern uint8_t paintedFrames;
inline constexpr uint8_t PaintedFramesBeforeWrap = 12;

// Base class of every element of a firmware screen. Components form a tree:
// each has one parent, a container keeps its children and remembers in
// `focusIndex` which of them is on the focus path. The focused component is
// the leaf reached from the root by following `focusIndex` downwards; keys
// reach it by forwarding along that path, the rotary keys move it through
// the tree in depth-first order (focusNext / focusPrev).
//
// The base class owns nothing but its notifyHandler; containers that keep
// children own and delete them. Screens write `flags` and `notifyHandler`
// directly after construction. Only the firmware thread uses components.
class FormComponent
{
public:
    // Called by containers after the focus moved among their children and by
    // value widgets after the user changed their value. The handler knows its
    // screen and widget itself (a lambda capturing them; gui/ModelFieldBinding.h
    // builds the ones that store into the model).
    using NotifyHandler = std::function<void()>;

    enum Flag : uint8_t
    {
        FlagEnabled = 0x01, // may take the focus
        FlagEditing = 0x02, // the focused widget is in its edit mode
        FlagStretch = 0x04, // takes a share of a row's free width
    };
    enum VisibleFlag : uint8_t
    {
        VisibleFlagVisible = 0x01,
    };

    // Every field at its default: padding 0, height and width -1 (ask the
    // preferred size), flags 0 (not enabled), no parent, visible, no
    // notify handler, no focus path. Subclasses set padding and flags.
    FormComponent() = default;
    FormComponent(const FormComponent&) = delete;
    FormComponent& operator=(const FormComponent&) = delete;

    // --- Virtual operations (in this order in every class) ---
    // -1: no preference.
    virtual int32_t preferredWidth();
    // 0.
    virtual int32_t preferredHeight();
    // Nothing; called by focus() with true and by blur() with false.
    virtual void onFocusChanged(bool focused);
    // When this component is its parent's focused child, the parent's
    // focusIndex becomes -1.
    virtual ~FormComponent();
    // Counts paintedFrames for a root; containers call it first in their paint.
    virtual void paint(Canvas& canvas, bool highlighted);
    // Sets child->parent to this and returns 0; keeps nothing.
    virtual int32_t addChild(FormComponent* child);
    // Null.
    virtual FormComponent* childAt(int index);
    // 0.
    virtual int32_t childCount();
    // Vertical position of child `index` in the content; 0.
    virtual int32_t childOffset(int index);
    // on: focus(); off: blur() and true.
    virtual bool setFocus(bool on);
    // Moves the focus to the next focusable leaf inside this component (or
    // takes it, for a focusable leaf without it); false when there is none,
    // leaving the move to the parent. A container fires its notifyHandler
    // when the focus changed to another of its children. At a root the walk
    // wraps around to the first child when the "rol-Navig" setting is on and
    // the root was painted 12 times since the last move.
    virtual bool focusNext();
    // The mirror of focusNext(): towards the first child.
    virtual bool focusPrev();
    // When visible, forwards the event to childAt(focusIndex) when there is
    // one; true when handled.
    virtual bool handleEvent(int event, int repeat);
    // Nothing.
    virtual void restoreFocus();
    // Nothing (radio groups override it).
    virtual void selectInGroup(FormComponent* selected);
    // Sets the visible flag. When hiding the focused leaf: its restoreFocus(),
    // then the parent's setFocus(true) when there is a parent.
    virtual void setVisible(bool visible);

    // --- Focus ---
    // Gives the focus to this component: blurs the old focused leaf, calls
    // onFocusChanged(true) and rebuilds the focus path from the root. True
    // when this is (or already was) the focused leaf; false, changing
    // nothing, when this component is disabled or invisible.
    bool focus();
    // When this is the focused leaf: onFocusChanged(false), clears `editing`
    // and the focus path up to the root, so no component has the focus.
    // Otherwise nothing.
    void blur();
    // The focused leaf of this component's tree (from its root down along
    // focusIndex), or null when the path breaks off at a missing child.
    FormComponent* focusedLeaf();
    // This component is the focused leaf of its tree.
    bool isFocusedLeaf() { return focusedLeaf() == this; }
    // enabled = !disabled; disabling the focused leaf calls its restoreFocus()
    // and then the parent's setFocus(true).
    void setDisabled(bool disabled);
    void setSize(int16_t newWidth, int16_t newHeight, uint8_t newPadding);
    // Index of the child among childAt(0 .. childCount()-1), or -1.
    int indexOfChild(const FormComponent* child);
    // The root of the tree (this component when it has no parent).
    FormComponent* root();

    // --- Sizes as containers read them ---
    // 0 when invisible; else `height` when 0 or more, else preferredHeight().
    int32_t layoutHeight();
    // `width` when 0 or more, else preferredWidth().
    int32_t layoutWidth();

    // --- Flags ---
    bool isEnabled() const { return (flags & FlagEnabled) != 0; }
    bool isEditing() const { return (flags & FlagEditing) != 0; }
    bool isStretch() const { return (flags & FlagStretch) != 0; }
    bool isVisible() const { return (visibleFlags & VisibleFlagVisible) != 0; }
    // A notifyHandler is set.
    bool notifies() const { return static_cast<bool>(notifyHandler); }
    void setEditing(bool on);

    // --- Record ---
    uint8_t padding = 0; // inner margin on every side
    int16_t height = -1; // fixed height; negative asks preferredHeight()
    int16_t width = -1;  // fixed width; negative asks preferredWidth()
    uint8_t flags = 0;   // Flag bits
    FormComponent* parent = nullptr;
    uint8_t visibleFlags = VisibleFlagVisible;
    NotifyHandler notifyHandler; // empty: nobody is told
    int16_t focusIndex = -1;     // child on the focus path; -1 none (always for leaves)

protected:
    // Runs notifyHandler when one is set.
    void notify();

private:
    // Shared walk of focusNext (step +1) and focusPrev (step -1).
    bool moveFocus(int step);
};

// Predicate for Frame::findChild: focuses the component; false for null.
bool focusComponent(FormComponent* component);
