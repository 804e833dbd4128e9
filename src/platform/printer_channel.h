#pragma once
// The printer channel: where printed output goes in place of the PC's printer
// port. The destination is the user's own setting: a file path (output is
// appended to it) or "|command" (the command is run through the shell with the
// output piped to its standard input, e.g. "|lp"). No destination, or one that
// cannot be opened, is a printer that is not ready; callers then print nothing.
// Text goes out as UTF-8 lines ending in a line feed.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jcalc::platform {

struct PrinterDestination {
  enum class Kind { kNone, kFile, kCommand };
  Kind kind = Kind::kNone;
  std::string target;  // the path, or the command without its "|"

  // "|command" → command, anything else non-empty → file path, "" → none.
  static PrinterDestination parse(std::string_view text);
};

// The destination from the --printer option, else the JCALC_PRINTER variable,
// else "|lp" when an executable lp is on the PATH (path_env: the PATH value).
PrinterDestination choose_printer_destination(const std::optional<std::string>& option,
                                              const char* env_value, const char* path_env);

class PrinterChannel {
 public:
  explicit PrinterChannel(PrinterDestination destination) : m_destination(std::move(destination)) {}
  ~PrinterChannel() { close(); }
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  const PrinterDestination& destination() const { return m_destination; }
  // Points the channel at another destination (the one the command line
  // chose); an open channel is closed first.
  void set_destination(PrinterDestination destination) {
    close();
    m_destination = std::move(destination);
  }

  // Opens the destination and makes the empty test write; true when the
  // printer is ready. Opening an open channel keeps it.
  bool open();
  bool is_open() const { return m_stream != nullptr; }
  // One record: the bytes, then a line feed. False on a write error.
  bool write_record(std::span<const std::uint8_t> bytes);
  // One line of code page text, converted to UTF-8, then a line feed.
  bool write_line(std::string_view cp_text);
  // Raw bytes (a picture), no line feed.
  bool write_raw(std::span<const std::uint8_t> bytes);
  // Closes the channel; for a command, waits for it. False when the close or
  // the command reported an error.
  bool close();

 private:
  bool write_bytes(const void* data, std::size_t size);
  PrinterDestination m_destination;
  std::FILE* m_stream = nullptr;
  bool m_is_pipe = false;
};

}  // namespace jcalc::platform
