#pragma once

// The folders the environment names for the program (HOME and the XDG base
// folders), made absolute against the folder the program starts in. Called
// first thing, before anything changes the current folder: a relative path
// used after the program entered its working folder would lead into it.
namespace EnvironmentPaths {

void makeAbsolute();

} // namespace EnvironmentPaths
