#pragma once
// PrinterEcho: the one way a print starts and ends. When the printer setting
// is not 0 it opens the printer channel, whose opening makes the empty test
// write; ready() tells whether both went through. At the end (close(), or the
// end of the echo's life) the channel is closed, so a command destination
// receives each print as one job of its own. With the setting 0, or a channel
// that does not open, nothing is printed and nothing is reported.
//
// Used by the value table and graph printing of the plot screen; the package's
// result echo can take it over as it stands.

#include "platform/printer_channel.h"

namespace jcalc::plot {

// What happens to a channel that is open already (the settings leave it open
// after sending a LaserJet its start sequence): text may follow in the same
// job; a picture must be a document of its own, so the open job is closed
// (sent) first and a fresh one opened.
enum class EchoJob { kContinue, kFresh };

class PrinterEcho {
 public:
  // printer_type: the printer setting (0 none, 1 Epson, 2 LaserJet).
  PrinterEcho(platform::PrinterChannel& channel, int printer_type, EchoJob job = EchoJob::kContinue);
  ~PrinterEcho();
  PrinterEcho(const PrinterEcho&) = delete;
  PrinterEcho& operator=(const PrinterEcho&) = delete;

  bool ready() const { return m_ready; }
  platform::PrinterChannel& channel() { return m_channel; }
  // Closes the channel; false when the close (or the command) reported an
  // error. Closing again does nothing.
  bool close();

 private:
  platform::PrinterChannel& m_channel;
  bool m_ready = false;
};

}  // namespace jcalc::plot
