#pragma once

#include "gui/Frame.h"
#include "gui/SoftKey.h"

#include <cstdint>

class Canvas;
class String;

// Show the debug line in the title bar (the System menu form toggles it).
extern bool debugOverlay;
// Numbers shown in the debug line.
extern int32_t debugValues[5];
// The "Press Menu for help" hint has been shown once in this run.
extern bool helpHintDone;

// Base class of every firmware screen and dialog: a Frame that fills the
// display below the header bar and adds a title bar with an optional help
// hint, a bar of five soft keys at the bottom, the toast (gui/Toast.h), the
// mapping of the rotary keys to focus moves, and the operations through
// which the screen manager updates, queries and paints the screen.
//
// Screens are created with `new`, write `softKeys`, `helpPage` and
// `scrollFrame` directly in their constructor, and are deleted by the screen
// manager when popped (the Frame destructor deletes the children).
class Form : public Frame
{
public:
    static constexpr int SoftKeyCount = 5;
    static constexpr uint16_t FullContentHeight = 405;
    static constexpr uint16_t TitleHeight = 32;
    static constexpr uint16_t ButtonBarHeight = 45;

    // Frame (width -1, padding 5, scrolling on, flags 0); no title, margin
    // 10, width 480, content height 405, the soft-key bar shown with five
    // empty keys, scrollFrame the form itself, no help page.
    Form();

    // --- Virtual operations ---
    // When visible, Frame::paint on a child canvas.
    void paint(Canvas& canvas, bool highlighted) override;
    // The focused child first; unhandled KEY_UP moves the focus forwards and
    // KEY_DOWN backwards (swapped with the "rev-Navig" setting), answering
    // the move's result; anything else unhandled answers false.
    bool handleEvent(int event, int repeat) override;
    // Called every updatePeriod() ms with the time since the last call;
    // answers whether a redraw is needed. Base: false.
    virtual bool update(int elapsedMs);
    // Milliseconds between updates; 0 = never. Base: 0.
    virtual int32_t updatePeriod();
    // Handed to the opener as lastResult when the form is popped. Base: 0.
    virtual int64_t result();
    // Paints the content area. Base: paint(canvas, false).
    virtual void paintForm(Canvas& canvas);

    // --- Other operations ---
    // Stores the title (not owned; null = no title bar). Gaining a title
    // takes 32 from contentHeight, losing it gives them back.
    void setTitle(const String* newTitle);
    // Hiding a shown bar adds 45 to contentHeight, showing a hidden one
    // takes them back.
    void setButtonBarHidden(bool hidden);
    // drawColor = themeColor(i); the first argument is not used.
    void setDrawColor(int unused, int i);
    // The whole form on the canvas of the area below the header bar: title
    // bar, content, toast and soft-key bar inside the margin.
    void paintScreen(Canvas& canvas);

    // --- Record ---
    const String* title = nullptr;
    uint8_t margin = 10;
    uint16_t formWidth = 480;
    // Height left for the content: 405, -32 with a title, +45 without the
    // soft-key bar.
    uint16_t contentHeight = FullContentHeight;
    int16_t screenIndex = 0;         // for the screen's own use
    uint8_t showBackgroundImage = 0; // the screen manager draws the model's image behind
    uint8_t spareFlag = 0;           // for the screen's own use
    uint8_t buttonBarShown = 1;
    SoftKey softKeys[SoftKeyCount]; // F1..F5, left to right
    // Frame whose scroll animation keeps the redraw going.
    Frame* scrollFrame = this;
    uint8_t helpPage = 0; // help page index; 0 = none

protected:
    // The title bar (debug line, title, help icon and hint) on a canvas of
    // the margin area.
    void paintTitleBar(Canvas& canvas);
    // The soft keys along the bottom of the canvas.
    void paintButtonBar(Canvas& canvas);

private:
    void paintHelpHint(Canvas& canvas, int32_t width);
};

// Loads the Lua applications of ./Apps for the running model and runs their
// init with the argument, unless a Lua state already runs; a failed load
// shows the toast "Error loading Lua apps" for 3 s.
void reloadLuaApps(int argument);
// When a Lua state runs: stores the applications' data into the running
// model's Lua-Props list and closes the state (each application's destroy).
void stopLuaApps();
