#pragma once

#include "gui/Form.h"
#include "platform/String.h"

#include <cstdint>

class Canvas;

// What the on-screen text keyboards share: the edited copy of the caller's
// string, the cursor (a character index) with its blinking bar, the soft
// keys F1 (cursor left), F2 (cursor right), F4 (delete) and F5 (accept), Esc
// with its "Apply changes?" question, and the painting of the text field,
// the remaining-count badge and the keys.
//
// The length compared with maxLength is counted in UTF-8 bytes when
// countBytes is set and in characters otherwise. The caller's string is
// written only when the user accepts (F5, or Yes to the question); the
// form's result is then 1, else 0.
//
// Keyboards are built with `new` and pushed with the wait-for-release flag;
// they run on the firmware thread only.
class TextKeyboard : public Form
{
public:
    static constexpr int32_t BlinkPeriodMs = 50;
    static constexpr int KeyColumns = 10;

    // How a keyboard paints: the font role of the text field and the keys,
    // the colour of the field's outer box, the gap between keys and the
    // label colour of keys that are not highlighted.
    struct Look
    {
        int fontRole;
        int fieldColour;
        int32_t keyGap;
        int keyLabelColour;
    };

    // --- Virtual operations ---
    // One blink step of the cursor bar; always asks for a redraw.
    bool update(int elapsedMs) override;
    // 50 ms.
    int32_t updatePeriod() override;
    // `accepted`.
    int64_t result() override;

    // Moves the cursor one character: directions 0, 2 and 4 right (while on
    // a character), 1, 3 and 5 left (while above 0); refreshes cursorChar and
    // restarts the blink. Other directions do nothing.
    void moveCursor(int direction);

    // Length of `text` as compared with maxLength.
    int32_t textLength() const;
    // Number of characters of `text`.
    int32_t characterCount() const;
    // The cursor stands on a character (not at the end).
    bool cursorOnCharacter() const;
    // Number shown in the badge: maxLength minus the length.
    int32_t remaining() const { return maxLength - textLength(); }

    // --- Record ---
    String text;       // the text being edited, UTF-8
    String* target;    // the caller's string; receives text on accept
    String modeLabel;  // text of soft key F3
    String cursorChar; // copy of the character at the cursor; its width is the bar's
    int32_t maxLength;
    int32_t selectedKey = 0; // the highlighted key
    int32_t cursor;          // character index, 0 .. characterCount()
    uint8_t mode;
    uint8_t accepted = 0;       // the text was copied to target; the result
    uint8_t changed = 0;        // set by Enter and F4
    uint32_t cursorAlpha = 255; // alpha of the blinking cursor bar
    uint8_t blinkRising = 0;    // 0 fading, 1 brightening
    uint8_t countBytes;

protected:
    // Copies the target (null = empty), cursor at the end, mode 1 for an
    // empty text and 0 otherwise; F1 :left, F2 :right, F3 modeLabel,
    // F4 :backspace, F5 "Ok"; title "Edit".
    TextKeyboard(String* targetText, int maxLen, bool byteCount);

    // Sets modeLabel (and any mode-dependent soft keys) for the mode, then
    // calls refreshAcceptKey().
    virtual void updateModeLabel() = 0;

    // F1, F2, F4, F5 and Esc as every keyboard handles them; false (nothing
    // done) for any other event.
    bool handleSharedKey(int event);
    // F5 inactive while the text is too long; restarts the blink.
    void refreshAcceptKey();
    void restartBlink();
    // cursorChar = the character at the cursor (empty at the end).
    void refreshCursorChar();
    // The character at a character index (empty past the end).
    String characterAt(int index) const;
    // Replaces the character at the cursor by `character`; 1 when the
    // insertion succeeded (cursorChar is left to the caller), 0 otherwise.
    int replaceAtCursor(const char* character);
    // Appends at the end; 1 when the text took it.
    int appendCharacter(const char* character);
    // After a successful write at the cursor: cursor + 1, refresh cursorChar.
    void advanceCursor();
    // Deletes the character at the cursor, then steps the cursor back
    // (F4 outside the syllable editing of the pinyin keyboard).
    void deleteAtCursor();

    // --- Painting on the content canvas ---
    // Text field, badge, text and cursor bar.
    void paintTextField(Canvas& canvas, const Look& look);
    // One key of the grid at (column, row) below the text field; rectangles
    // only when the canvas is wide enough and the font not tiny. An empty
    // label draws the key without text.
    void paintKey(Canvas& canvas, const Look& look, int column, int row, const char* label,
                  bool highlighted);
    // Key width for the canvas width.
    static int32_t keyWidth(int32_t canvasWidth, const Look& look);
    // Key height: 4/3 of the line height.
    static int32_t keyHeight(const Look& look);
    // Top of key row `row`.
    static int32_t rowTop(const Look& look, int row);

private:
    void accept();
    void escape();
};
