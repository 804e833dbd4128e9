#pragma once
// Ending the system from deep inside a flow (ESC and "j" in the main key loop,
// CTRL-C in a field, the end of a replayed recording, a fatal input/output
// error): the flow throws SystemExit, and main restores the terminal, leaves the
// last screen visible, writes the message on the next line and exits with status.

#include <string>

namespace jcalc::platform {

struct SystemExit {
  int status = 0;
  std::string message;  // UTF-8, written to standard output (status 0) or standard error
};

inline SystemExit stop_program() { return SystemExit{0, "Stop - Program terminated."}; }

}  // namespace jcalc::platform
