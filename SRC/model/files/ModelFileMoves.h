#pragma once

#include "model/record/Model.h"
#include "platform/Vector.h"

// Giving model files in ./Model new names so that no moment of it is ever
// seen half done and no cut (a kill, a power loss) changes the model that
// runs at the next start: the plan (each file's name, the temporary name it
// passes through and its new name, and the running model's file) is saved to
// ./Model before the first move, and the next start completes a change that
// was cut short from it, the settings' "model-File" following the running
// model's file.
//
// The plan lives as "./Model/Renumber.aside" while every file is moved to its
// temporary name, then (renamed) as "./Model/Renumber.place" while each file
// is moved on to its new name; it goes once the moves are done and Config.jsn
// names the running model's new file.

// One file of a change: its name now and the name it takes.
struct ModelFileRename
{
    char from[Model::FileNameSize] = {};
    char to[Model::FileNameSize] = {};
};
using ModelFileRenames = Vector<ModelFileRename>;

// Gives each file its new name by plan: every file moves through a temporary
// name and never over another file (a new name is free or the old name of a
// file that moves too); the running model's file name and the settings'
// "model-File" follow, and a changed "model-File" is written to Config.jsn
// before the plan goes. Each move is logged ("File renamed: <from> -> <to>").
// 0; the failing step's result with every file back under its old name, each
// logged as not renamed with that result and reason (where a move back fails
// too, the files stay as the plan says and the next start completes it); 2
// while the plan of a change cut short is still there; or 18 when the files
// moved but Config.jsn could not be written (the plan stays, so the next
// start writes it).
int renameModelFiles(const ModelFileRenames& renames);

// The start's repair of ./Model, once Config.jsn is read. A saved plan is
// completed: every file still under its old name is moved on, each file is
// given its new name, or, when another entry holds that name, a name the
// list shows after all others (ModelFolder.h freeListedName); the settings'
// "model-File" follows the running model's file and is written; the plan
// goes. Then every file a move left under a temporary name (".move") of a
// model file name is put back under that name, or kept under a name the list
// shows when another file holds it, or deleted when it is empty and the file
// it was made for is there (a move that never happened). Each step is logged
// ("File renamed: <from> -> <to>", "Model file kept under another name: ...",
// "Model file changes completed at start: <n> files"). A plan that cannot be
// read is logged and removed, and its files are put back.
void finishModelFileMoves();
