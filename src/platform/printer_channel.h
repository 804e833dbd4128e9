#pragma once
// The printer channel: where printed output goes in place of the PC's printer
// port. The destination is the user's own setting: a file path (output is
// appended to it) or "|command" (the command is run through the shell with the
// job on its standard input, e.g. "|lp"). No destination, or one that cannot be
// opened, is a printer that is not ready; callers then print nothing.
// Text goes out as UTF-8 lines ending in a line feed.
//
// The user's work never waits for a print command: a job for a command is
// spooled into an unnamed temporary file while it is written, and at close the
// command is started with that file as its standard input and left to run. A
// command that is slow, blocked on a queue or never reads holds up nothing;
// finished commands are reaped without waiting at the next open or close, and
// the ones still running when jcalc ends finish on their own (each runs in a
// session of its own, so closing the terminal does not hang them up). What a
// command makes of its job, its exit status included, is not seen here.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
PrinterDestination choose_printer_destination(const std::optional<std::string>& option, const char* env_value,
                                              const char* path_env);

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

  // Opens the destination (for a command: a fresh spool) and makes the empty
  // test write; true when the printer is ready. Opening an open channel keeps
  // it.
  bool open();
  bool is_open() const { return m_stream != nullptr; }
  // One record: the bytes, then a line feed. False on a write error.
  bool write_record(std::span<const std::uint8_t> bytes);
  // One line of code page text, converted to UTF-8, then a line feed.
  bool write_line(std::string_view cp_text);
  // Raw bytes (a picture), no line feed.
  bool write_raw(std::span<const std::uint8_t> bytes);
  // Closes the channel; for a command, starts it on the spooled job without
  // waiting for it. False when a write of the job, the close or the start of
  // the command failed.
  bool close();

 private:
  bool write_bytes(const void* data, std::size_t size);
  bool start_command();
  void reap_finished();
  PrinterDestination m_destination;
  std::FILE* m_stream = nullptr;
  bool m_is_spool = false;
  bool m_failed = false;  // a write of the open job failed
  std::vector<pid_t> m_jobs;
};

}  // namespace jcalc::platform
