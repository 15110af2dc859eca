// The log: printf-style lines that also go to the trace as `log` events. Lines go to standard
// error only when verbose logging is on (the game writes a line on every touch).
#pragma once

#include <string>

namespace qm {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setVerboseLog(bool on);

// Something the player meant to keep did not reach the disk (`what`: "settings", "capture",
// "photo"): a `save-failed` event each time, and one line on standard error per kind and run,
// since a parent must hear of it even without --verbose. Main thread only.
void reportSaveFailure(const std::string& what, const std::string& file);

}  // namespace qm
