// The log: printf-style lines that also go to the trace as `log` events. Lines go to standard
// error only when verbose logging is on (the game writes a line on every touch).
#pragma once

namespace qm {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setVerboseLog(bool on);

}  // namespace qm
