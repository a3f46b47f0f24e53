#pragma once

#include "model/record/ModelFunction.h"

#include <cstdint>

class Intbox;
class Model;
class String;

// What the free-mix screens share: the names of the functions a mix
// connects, the list of functions to choose from and the master value box.

// The master value ("Intensity") box: -100..100 %, starting at 0.
Intbox* newMasterValueBox();

// Makes free mix `index`'s values in every flight mode a copy of those in
// flight mode `shown` (the caller holds the edit).
void copyMixToAllFlightModes(Model& model, int shown, int index);
// Switches mix `index`'s Global bit in its own edit, asking first when it
// is about to go on; going on copies flight mode `shown`'s values into all.
// The bit afterwards (unchanged when the answer was No).
bool toggleMixGlobal(Model& model, int shown, int index);

// The name lookups; the caller holds the model's edit.

// The butterfly value as a mix master.
inline constexpr int16_t ButterflyMasterId = 31;

// Appends the master's name: the function's label, or "Butterfly" for the
// butterfly value; false (nothing appended) when neither.
bool appendMasterName(Model& model, int16_t masterId, String& out);
// Appends the slave function's label, or "..." when the model has none.
void appendSlaveName(Model& model, int16_t slaveId, String& out);

// The functions offered as master and slave of a free mix: "..." (none),
// every function of the model in list order, and for an aeroplane with a
// wing type the butterfly value, which only a master may use. Copied when
// built; the lists stay the same while a screen is open.
class MixChoices
{
public:
    static constexpr int MaxChoices = ModelFunction::MaxFunctions + 2;
    static constexpr int LabelSize = 50;

    // The caller holds the model's edit.
    explicit MixChoices(Model& model);
    MixChoices(const MixChoices&) = delete;
    MixChoices& operator=(const MixChoices&) = delete;

    // Items for a master and for a slave selector (the slave's leave out
    // the trailing master-only ones).
    const char* const* items() const { return items_; }
    int masterCount() const { return count_; }
    int slaveCount() const { return count_ - masterOnly_; }
    int masterOnlyCount() const { return masterOnly_; }
    int16_t idAt(int index) const;
    // The first choice with that id among the first `count`; -1 when none.
    int indexOf(int16_t id, int count) const;

private:
    void add(const char* text, int16_t id);

    char labels_[MaxChoices][LabelSize] = {};
    const char* items_[MaxChoices] = {};
    int16_t ids_[MaxChoices] = {};
    int count_ = 0;
    int masterOnly_ = 0;
};
