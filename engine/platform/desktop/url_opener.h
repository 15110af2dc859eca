// Opening addresses on the desktop: web pages in the desktop's browser, store addresses only
// written to the log.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qm::desktop {

// The command that opens `url`: {"xdg-open", url} for an address that starts with "http://"
// or "https://", or is the file:// address of an .html page inside the content root, and
// holds no control character; empty for everything else. The address is
// one argument of its own and no shell ever sees it.
std::vector<std::string> browserCommand(const std::string& url);

// Starts argv[0] (looked up on PATH) with these arguments, detached: the game neither waits
// for it nor leaves a zombie. Its standard input and output are /dev/null, so it cannot write
// into a trace on standard output. False when it could not be started.
bool spawnDetached(const std::vector<std::string>& argv);

// Tests replace the spawning; null restores spawnDetached.
using SpawnFunction = std::function<bool(const std::vector<std::string>& argv)>;
void setSpawnFunction(SpawnFunction spawn);

// The engine's URL opener on the desktop.
void openAddress(const std::string& url);

}  // namespace qm::desktop
