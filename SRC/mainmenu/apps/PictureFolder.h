#pragma once

class String;

// The pictures of a folder of the working folder in name order: the files
// whose extension is PNG, JPG or JPEG in any case, except names starting
// with '.' and hidden, system or folder entries. Paths are compared without
// regard to case, letters as lower case ("_" before letters).
//
// stepPicture moves `path` to the next (forward) or previous picture of its
// folder: the folder is the path without its last component (the root of
// the working folder when nothing is left), or the path itself when it names
// a folder, which then starts at its first (or last) picture. Past the last
// picture it wraps around to the first and the other way round. A folder
// without pictures leaves the path empty. A picture's path is the folder,
// '/' and the name as listed (just the name at the root).
void stepPicture(String& path, bool forward);

// The picture name rules above for one listed name.
bool isPictureName(const char* name);
