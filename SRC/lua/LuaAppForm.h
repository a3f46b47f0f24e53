#pragma once

#include "gui/Form.h"
#include "gui/Formatting.h"
#include "model/record/FixedString.h"
#include "platform/Vector.h"

#include <cstdint>

class Row;

// The kinds of the controls of an application form, as the form library
// reports them.
enum LuaFormItemKind : uint8_t
{
    ItemSpacer = 0,
    ItemRow = 1,
    ItemLabel = 2,
    ItemLink = 3,
    ItemSelectbox = 4,
    ItemIntbox = 5,
    ItemCheckbox = 8,
    ItemInputbox = 11,
    ItemIcon = 13,
    ItemAudioFilebox = 15,
    ItemTextbox = 16,
    ItemWideIntbox = 133, // an integer box whose range exceeds 16 bits
};

// One control of the form; the item number is its position in the list.
struct LuaFormItem
{
    uint8_t kind = ItemSpacer;
    FormComponent* control = nullptr; // owned by the form's component tree
    int32_t callbackRef = -2;         // the change function, -2 none
};

// A screen of a Lua application: rows and controls that the application adds
// with the form library from its init function, its own key and print
// functions and five soft keys it labels. It calls the application through
// the runtime's form entry points (lua/LuaAppForms.h); a Lua error there
// replaces the form by the Lua console. Form index 0 is the temporary form.
class LuaAppForm : public Form
{
public:
    static constexpr int MaxItems = 200;
    static constexpr int MaxColumns = 8;
    static constexpr int ButtonLabelBytes = 7;
    static constexpr int TitleBytes = 63;
    static constexpr int MaxReinitId = 128;
    static constexpr int32_t UpdatePeriodMs = 400;
    // Soft-key states of setButton and getButton.
    enum ButtonState : int
    {
        ButtonDisabled = 0,
        ButtonEnabled = 1,
        ButtonHighlighted = 2,
    };

    // Becomes the current application form and runs the form's init with
    // sub-form 1 and the argument.
    LuaAppForm(int32_t appId, int formIndex, const String& titleText, int32_t initArgument);
    // Runs the form's close function and releases the items' functions
    // (neither when the state was closed since the form was built).
    ~LuaAppForm() override;

    // The focused control, then the application's key function, then the
    // defaults: Menu opens the console, F5, Esc and power close the form.
    bool handleEvent(int event, int repeat) override;
    // Executes a requested close; a failed application shows the console.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    // The controls, then the application's print function on the area.
    void paintForm(Canvas& canvas) override;

    int32_t appId() const { return appId_; }
    int formIndex() const { return formIndex_; }

    // --- Items (the form library builds the content through these) ---
    // Appends the control: into the open row while it has columns left,
    // else into the form. The new item number, or -1 when the list is full
    // or the container refused it (the control is deleted then; the
    // callback reference stays the caller's).
    int addItem(uint8_t kind, FormComponent* control, int32_t callbackRef);
    // Appends a row of 1..8 columns and opens it for the next controls.
    int addRow(int columns);
    // Null outside the list.
    LuaFormItem* item(int number);
    // The number of the item of the control, or -1.
    int itemNumberOf(const FormComponent* control) const;
    int itemCount() const { return items_.count(); }
    bool isFull() const { return items_.count() >= MaxItems; }

    // The audio-file names of the form's audio file boxes (built once).
    AudioFileList& audioFiles();
    const Vector<const char*>& audioFileNames();

    // --- Requests of the form library ---
    void requestClose() { closeRequested_ = 1; }
    void requestReinit(int id);
    void preventDefault() { defaultPrevented_ = 1; }
    // Soft key 1..5: false when the index is outside or the label too long
    // (the state is taken, the old text stays).
    bool setButton(int index, const char* label, int state);
    // A text key's label and state; false for icon and empty keys.
    bool button(int index, const char** label, int* state) const;
    // False, leaving the title, for a text of more than 63 bytes; an empty
    // text removes the title bar.
    bool setTitleText(const char* text);
    // 1-based; 0 when no row has the focus.
    int focusedRow();
    // Focuses row - 1, or the nearest focusable row before it.
    void setFocusedRow(int row);

private:
    // Empties the content and the items and resets the soft keys.
    void resetContent();
    void releaseItems();
    void executePendingRequests();
    void rebuild();
    // Replaces the form by the console; the form closes with it.
    void switchToConsole();
    // Runs one of the application's form functions (a call of
    // lua/LuaAppForms.h); false when it failed or Lua got disabled.
    template <class Call> bool callApplication(Call call);

    int32_t appId_;
    int32_t initArgument_;
    uint8_t formIndex_;
    uint8_t defaultPrevented_ = 0;
    uint8_t closeRequested_ = 0;
    uint8_t reinitId_ = 0;
    uint8_t consolePending_ = 0; // a failure waits for the next update
    uint8_t rowColumnsLeft_ = 0;
    Row* openRow_ = nullptr;
    Vector<LuaFormItem> items_{MaxItems};
    FixedString<ButtonLabelBytes + 1> buttonLabels_[SoftKeyCount];
    FixedString<TitleBytes + 1> titleText_;
    AudioFileList audioFiles_;
    Vector<const char*> audioFileNames_;
    bool audioIndexBuilt_ = false;
    uint32_t stateGeneration_; // of the state the items' references belong to
};
