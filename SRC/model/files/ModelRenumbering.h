#pragma once

// Giving the model files in ./Model the prefixes of their places, so that no
// moment of it is ever seen half done: the plan (each file's name, the
// temporary name it passes through and its new name, and the running model's
// file) is saved to ./Model before the first move, and the next start
// completes a renumbering that was cut short (a kill, a power loss) from it.
//
// The plan lives as "./Model/Renumber.aside" while every file is moved to its
// temporary name, then (renamed) as "./Model/Renumber.place" while each file
// is moved on to its new name; it goes once the moves and Config.jsn are done.

// Gives the model files the prefixes of their places in the list ("0001",
// "0002", ...) when two share a prefix or one has none, so that a move can
// exchange two prefixes; each file keeps the rest of its name, moves
// through a temporary name and never over another file, and the running
// model's file name and the settings' "model-File" follow (a changed
// "model-File" is written to Config.jsn before the plan goes); *renumbered
// tells whether it did. 0; the failing step's result with every file back
// under its old name (where a move back fails too, the files stay as the
// plan says and the next start completes it); or 2 while the plan of a
// renumbering cut short is still there.
int numberModelFiles(bool* renumbered);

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
// "Renumbering of the model files completed at start: <n> files"). A plan
// that cannot be read is logged and removed, and its files are put back.
void finishModelFileMoves();

// For tests: runs after every change a renumbering makes on disk, with their
// count from 1 (a test that ends the process there cuts the renumbering as a
// kill would). Null: none.
using RenumberingChangeHook = void (*)(int change);
void setRenumberingChangeHook(RenumberingChangeHook hook);
