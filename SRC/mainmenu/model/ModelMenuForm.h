#pragma once

#include "gui/Form.h"

class Frame;

// The Model menu page: the screens that choose, create and set up a model,
// one menu entry each (Select Model, New Model, Basic Properties, Model Image
// & Colors, Functions Assignment, Servo Assignment, Swash Mix, Servo Setup,
// Device Explorer). Without a loaded model only the first two are listed;
// Swash Mix only for a helicopter with a mixed swash. Entries open their
// screens through the form table, so an entry whose screen is not registered
// opens nothing. Closing one of the first three screens (which can change
// the running model or its type) rebuilds the list at the next Enter.
//
// No soft keys; Esc closes the page. The focused entry is remembered in
// menu position 1. Create with `new`; firmware thread only.
class ModelMenuForm : public Form
{
public:
    ModelMenuForm();

    // The focused entry and the focus moves first; Enter that came back from
    // a screen asking for it rebuilds the list; Esc closes the page.
    bool handleEvent(int event, int repeat) override;

    // Rebuilds the entries for the running model, keeping the focused index
    // when it still names an entry (else "Select Model").
    void buildList();

    Frame* list() const { return list_; }
    bool rebuildPending() const { return rebuildPending_; }

    // After-close callback of the first three entries (context: the page).
    static void onEntryFormClosed(void* context, FormComponent* link);
    // Focus callback of the list: remembers the focused entry.
    static void onFocusChanged(void* context, FormComponent* source);

private:
    Frame* list_;
    bool rebuildPending_ = false;
};
