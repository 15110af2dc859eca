// The folders below the content root in which bare content names are looked up.
#pragma once

// Content is named both by bare names ("selection.mp3") and by sub-paths ("sounds/bg.mp3");
// these folders make both resolve. Order matters: the first match wins.
void addContentSearchPaths();
