#pragma once

#include "mainmenu/MenuPageForm.h"

// The Model menu page: the screens that choose, create and set up a model,
// one menu entry each (Select Model, New Model, Basic Properties, Model Image
// & Colors, Functions Assignment, Servo Assignment, Swash Mix, Servo Setup,
// Device Explorer). Without a loaded model only the first two are listed;
// Swash Mix only for a helicopter with a mixed swash. Entries open their
// screens through the form table, so an entry whose screen is not registered
// opens nothing. Closing one of the first three screens (which can change
// the running model or its type) rebuilds the list at the next Enter.
//
// Create with `new`; firmware thread only.
class ModelMenuForm : public MenuPageForm
{
public:
    ModelMenuForm();

    // The page's handling first; Enter that came back from a screen asking
    // for it rebuilds the list.
    bool handleEvent(int event, int repeat) override;

    // Rebuilds the entries for the running model, keeping the focused index
    // when it still names an entry (else "Select Model").
    void buildList();

    bool rebuildPending() const { return rebuildPending_; }

private:
    bool rebuildPending_ = false;
};
