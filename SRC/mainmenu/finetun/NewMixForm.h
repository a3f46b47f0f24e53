#pragma once

#include "gui/Form.h"

#include <cstdint>

class Buttonbox;
class Intbox;
class MixChoices;
class Model;
class Row;
class Selectbox;

// The short form that adds a free mix: master, slave, master value and, for
// a throttle master, the Throttle Asymmetric Mix option. The mix is created
// as soon as a slave is chosen and rewritten on every later change; F1 takes
// it out again. The result tells the list what stays: ResultNone, ResultKept,
// or ResultEdit (kept, and the full editor wanted: the Advanced row).
class NewMixForm : public Form
{
public:
    enum Result : int32_t
    {
        ResultNone = 0,
        ResultKept = 1,
        ResultEdit = 2,
    };
    // What apply() answers besides 0 and the model's refusal (1).
    static constexpr int NothingToCreate = 7;

    // `choices` is the list's and outlives the form.
    NewMixForm(Model& model, const MixChoices& choices);

    bool handleEvent(int event, int repeat) override;
    int64_t result() override;

    // Creates or rewrites the mix from the widgets: 0, NothingToCreate
    // before a slave is chosen, 1 when the model refused the mix.
    int apply();

    Selectbox* masterBox() const { return master_; }
    Selectbox* slaveBox() const { return slave_; }
    Intbox* valueBox() const { return value_; }
    Row* throttleRow() const { return throttleRow_; }
    Buttonbox* throttleButton() const { return throttleButton_; }
    Row* advancedRow() const { return advancedRow_; }
    int createdIndex() const { return created_; }

private:
    void onChanged(FormComponent* sender);
    void onSlaveChanged();
    bool masterIsThrottle() const;

    Model& model_;
    const MixChoices& choices_;
    Selectbox* master_ = nullptr;
    Selectbox* slave_ = nullptr;
    Intbox* value_ = nullptr;
    Row* throttleRow_ = nullptr;
    Buttonbox* throttleButton_ = nullptr;
    Row* advancedRow_ = nullptr;
    int32_t result_ = ResultNone;
    int created_ = -1;
    bool asymmetric_ = true;
};
