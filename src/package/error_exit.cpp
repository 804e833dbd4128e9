/*
 * Shows an error in a box until a key is pressed, then leaves in the package state what the next
 * entry needs: the reentry mark and, for a positioned error, the cursor.
 */
#include "package/error_exit.h"

#include <algorithm>

#include "package/package_window.h"

namespace jcalc::package {

MessageBuffer compose_message(std::string_view message_cp) {
  MessageBuffer buffer;
  buffer.fill(' ');
  // The smaller of the two sizes keeps the copy inside both the message and the buffer.
  std::copy_n(message_cp.begin(), std::min<std::size_t>(message_cp.size(), buffer.size()), buffer.begin());
  return buffer;
}

void show_message(screen::WindowLayer& layer, screen::Keyboard& keyboard, std::string_view message_cp) {
  const MessageBuffer buffer = compose_message(message_cp);
  PackageWindow window(layer, 1, kMessageLength, kMessageColumn, kMessageRow, kDialogColours);
  window.writer().put(1, 1, kMessageLength, std::string_view(buffer.data(), buffer.size()));
  window.open();
  keyboard.kbchr();
}

void error_exit(PackageContext& context, const ProgramError& error) {
  show_message(context.layer, context.keyboard, error.message);
  PackageState& state = context.state;
  // An error without a position leaves the cursor as it was.
  if (error.has_position()) {
    state.cursor.row = static_cast<std::int16_t>(error.line);
    state.cursor.column = static_cast<std::int16_t>(error.column);
  }
  state.reentry = 1;
}

}  // namespace jcalc::package
