/*
 * Writes a report into the result window in instalments and can echo its rows to the printer. The
 * writer remembers how many items it has written, so one writer must serve a listing for as long
 * as it grows. The printer side keeps no such count: it prints the whole report in one go and
 * closes the channel.
 */
#include "package/result_writer.h"

#include <string>
#include <string_view>

#include "expr/result_line.h"

namespace jcalc::package {

void ResultWriter::write(const Report& report) {
  const auto& items = report.items();
  if (!m_started) {
    m_started = true;
    out().open();
    if (out().cursor_column() != 1) out().write("\n");
  }
  // m_written outlives the call: after 5 items, a report grown to 7 has only its last two written.
  // Items may be appended between calls, but not removed or reordered.
  for (; m_written < items.size(); ++m_written) {
    const ReportItem& item = items[m_written];
    if (item.kind == ItemKind::kPause) {
      write_pause(item);
    } else {
      write_text(item);
    }
  }
}

void ResultWriter::write_text(const ReportItem& item) {
  if (item.column > 0) {
    // Blanks up to the column; a row that reaches it already is continued.
    const int column = out().cursor_column();
    // With the cursor at 4 and an item column of 10, six blanks are written.
    if (column < item.column && column <= out().columns()) {
      out().write(std::string(static_cast<std::size_t>(item.column - column), ' '));
    }
  }
  if (item.result_line) {
    out().write(expr::fit_result_line(item.text, out().cursor_column(), out().columns()));
  } else {
    out().write(item.text);
  }
}

void ResultWriter::write_pause(const ReportItem& item) {
  if (out().cursor_column() != 1) out().write("\n");
  out().write(item.text + "\n");
  m_keyboard.kbchr();
}

bool printer_echo(platform::PrinterChannel& printer, int printer_type) {
  // Returns before open(), so the channel is not touched when printing is switched off.
  if (printer_type == 0) return false;
  return printer.open();
}

bool print_report(platform::PrinterChannel& printer, const Report& report) {
  bool ok = true;
  for (std::string row : report.printed_rows()) {
    const auto last = row.find_last_not_of(' ');
    row.resize(last == std::string::npos ? 0 : last + 1);
    if (!printer.write_line(row)) {
      ok = false;
      break;
    }
  }
  // Closed on its own line, because inside the && a failed write would skip the close.
  const bool closed = printer.close();
  return ok && closed;
}

EchoResult echo_report(PackageContext& context, const Report& report) {
  if (!printer_echo(context.printer, context.settings.printer_type)) return EchoResult::kNotPrinted;
  return print_report(context.printer, report) ? EchoResult::kPrinted : EchoResult::kFailed;
}

}  // namespace jcalc::package
