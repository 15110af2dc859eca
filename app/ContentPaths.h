// The folders below the content root in which bare content names are looked up.
#pragma once

#include <string>

// Content is named both by bare names ("selection.mp3") and by sub-paths ("sounds/bg.mp3");
// these folders make both resolve. Order matters: the first match wins.
void addContentSearchPaths();

// Whether `root` looks like the built content (it has every search folder); when it does not,
// `why` says what is wrong, for a message before the game starts on nothing.
bool holdsContent(const std::string& root, std::string& why);
