#pragma once
// Result output of the package programs. A program's listing (package/core/report.h)
// is written into the ResultWindow piece by piece as ResultLine writes it: at
// the window's cursor, a piece from a column padded up to it, the line-feed
// rule of each result line kept; at a paging mark the screen shows its text on
// a row of its own and waits for a key. The results stay in the window after
// the package has returned. A listing that grows in steps (the end time asked
// for between its parts) is written as it grows.
//
// The printer echo: PrinterEcho(7) asks whether the results are printed too
// (the printer setting is not 0 and the printer channel opens and takes its
// test write); the same rows then go to the channel, trailing blanks left off,
// and the channel is closed. A write that fails ends the printing and tells the
// program to end.

#include <cstddef>

#include "package/core/report.h"
#include "package/package_context.h"
#include "platform/printer_channel.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"
#include "screen/window_writer.h"

namespace jcalc::package {

class ResultWriter {
 public:
  ResultWriter(screen::WindowLayer& layer, screen::Keyboard& keyboard, int window,
               TextColours colours = kResultColours)
      : m_layer(layer), m_keyboard(keyboard), m_window(window), m_colours(colours) {}

  // Writes the items of report not written yet. The first call opens the
  // window and starts a row of its own unless the cursor stands at column 1.
  void write(const Report& report);

 private:
  void write_text(const ReportItem& item);
  void write_pause(const ReportItem& item);
  screen::WindowWriter out() const { return {m_layer, m_window, m_colours}; }

  screen::WindowLayer& m_layer;
  screen::Keyboard& m_keyboard;
  int m_window;
  TextColours m_colours;
  std::size_t m_written = 0;
  bool m_started = false;
};

// PrinterEcho(7): true when the results are to be printed too.
bool printer_echo(platform::PrinterChannel& printer, int printer_type);

// The report's rows on the channel, then the channel closed. False when a write
// or the close failed (the channel is closed either way).
bool print_report(platform::PrinterChannel& printer, const Report& report);

enum class EchoResult {
  kNotPrinted,  // the printer setting is 0, or the printer is not ready
  kPrinted,
  kFailed,  // a write failed: the program ends and the main loop takes over
};

// PrinterEcho(7) and, when it is true, the report printed.
EchoResult echo_report(PackageContext& context, const Report& report);

}  // namespace jcalc::package
