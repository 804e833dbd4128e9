/*
 * Pairs one successful open of the channel with one close, tracked by the ready flag.
 */
#include "plot/printer_echo.h"

namespace jcalc::plot {

PrinterEcho::PrinterEcho(platform::PrinterChannel& channel, int printer_type, EchoJob job)
    : m_channel(channel) {
  if (printer_type == 0) return;
  if (job == EchoJob::kFresh && m_channel.is_open()) m_channel.close();
  m_ready = m_channel.open();
}

PrinterEcho::~PrinterEcho() { close(); }

bool PrinterEcho::close() {
  if (!m_ready) return true;
  // Cleared first, so the destructor doesn't repeat a failed close.
  m_ready = false;
  return m_channel.close();
}

}  // namespace jcalc::plot
