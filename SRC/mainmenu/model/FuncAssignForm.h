#pragma once

#include "gui/Form.h"
#include "platform/Vector.h"

#include <cstdint>

class Frame;
class Inputbox;
class Intbox;
class Model;
class Textbox;

// The Functions Assignment screen: one row per function of the model (its
// number, label, control, trim control and trim range), written into the
// model as the user changes them. F2 ("Auto") gives every fixed function its
// default control again after a question, F3 adds a user function and asks
// for its label on the keyboard, F4 deletes a user function or resets a
// fixed one after a question. The fixed functions the model's type calls
// for are created when the screen opens.
//
// In the new-model sequence (the model's wizard flag) F1 and Esc go back and
// F5 forward; the result is then 1 (back) or 5 (next), otherwise 0.
class FuncAssignForm : public Form
{
public:
    static constexpr int LabelLength = 15;

    // On the running model when `model` is null.
    explicit FuncAssignForm(Model* model);
    ~FuncAssignForm() override;

    bool handleEvent(int event, int repeat) override;
    int64_t result() override;

    // Rebuilds the rows from the model's sorted function list, keeping the
    // focused row (the last row when it is gone). Every row widget stores
    // into its function at once; the trim range shows only with a trim
    // control.
    void buildRows();
    // F3 needs a free user id and room; F4 a focused row.
    void updateSoftKeys();

    Frame* list() const { return list_; }
    int rowCount() const { return labels_.count(); }
    Textbox* labelBox(int row) const { return labels_[static_cast<uint16_t>(row)]; }
    Inputbox* controlBox(int row) const { return controls_[static_cast<uint16_t>(row)]; }
    Inputbox* trimBox(int row) const { return trims_[static_cast<uint16_t>(row)]; }
    Intbox* trimRangeBox(int row) const { return ranges_[static_cast<uint16_t>(row)]; }

private:
    void addUserFunction();
    void deleteOrReset();
    void assignAutomatically();

    Model* model_;
    bool wizard_;
    bool back_ = false;
    bool next_ = false;
    Frame* list_;
    Vector<Textbox*> labels_;
    Vector<Inputbox*> controls_;
    Vector<Inputbox*> trims_;
    Vector<Intbox*> ranges_;
};
