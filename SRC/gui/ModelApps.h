#pragma once

// The running model's applications list (Model::luaProps) between the model
// and the Lua runtime. The list is part of the record and changes under an
// edit, but loading and storing run application code, whose model calls take
// edits of their own, and the lock does not nest. So the work is staged: a
// copy of the list is loaded, or the applications' data gathered, with no
// edit held, and the result is put into the model under a short edit. The
// model's list stays whole meanwhile, so a save made by a form an
// application opens in between writes the values as they were.
//
// Firmware thread only; the caller holds no edit.

class Model;

// Loads the applications the model lists, after storing the running ones'
// data when saveFirst: 0 or a load result (gui/SystemServices.h). When the
// firmware heap cannot hold the staged copy nothing is loaded, the list is
// left as it was and AppLoadFailed is answered.
int scanModelApps(Model& model, bool saveFirst);

// Stores the running applications' data into the model's list; the entries
// of applications that do not run keep their values.
void storeModelAppProps(Model& model);
