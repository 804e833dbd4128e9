#pragma once
// The error exit of the package programs: the message box and what follows
// it. The message (a bad number's " kļūda" + line + ".rindā " + column +
// ".kolonā", or a program's fixed text) is put into the 50-character
// MessageBuffer, shown in the message window until a key is pressed, and the
// program is then entered again: the ReentryFlag is set, and for a bad number
// the EditorCursor is put on it, so the editor reopens on the kept text with
// the cursor there.

#include <array>
#include <string_view>

#include "package/core/input_error.h"
#include "package/package_context.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::package {

inline constexpr int kMessageLength = 50;
// The message window's frame corner: where the shell's MessageWindow stands.
inline constexpr int kMessageColumn = 10;
inline constexpr int kMessageRow = 4;

using MessageBuffer = std::array<char, kMessageLength>;

// The message (code page bytes) blank-padded or cut to 50 characters.
MessageBuffer compose_message(std::string_view message_cp);

// ShowMessage's box: the buffer in the message window, one key, the window gone.
void show_message(screen::WindowLayer& layer, screen::Keyboard& keyboard, std::string_view message_cp);

// The whole error exit: the message box, then the EditorCursor on the error's
// position (when it has one) and the ReentryFlag set.
void error_exit(PackageContext& context, const ProgramError& error);

}  // namespace jcalc::package
