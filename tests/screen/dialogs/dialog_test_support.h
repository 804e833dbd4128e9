#pragma once
// The rig of the dialog tests: the screen fixture set up as the shell leaves the
// layer (single-line default frame, frames 14 on 1 / 7 on 0) with one open
// background window of 3 x 20 at the top-left, so that the tests see a dialog
// hand the active frame back. Dialogs here use text 15 on 5, highlight 14.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/dialogs/dialog_frame.h"
#include "screen/screen_fixture.h"

namespace jcalc::screen::testing {

inline constexpr std::uint8_t kActiveFrame = make_attr(14, 1);
inline constexpr std::uint8_t kInactiveFrame = make_attr(7, 0);
inline constexpr std::uint8_t kDialogText = make_attr(15, 5);
inline constexpr std::uint8_t kDialogFrameAttr = make_attr(14, 5);  // bg 5 * 16 + highlight 14
inline constexpr std::uint8_t kHighlight = make_attr(0, 7);
inline constexpr DialogColours kColours{15, 5, 14};

class DialogTest : public ScreenTest {
 protected:
  int background = -1;

  DialogTest() {
    layer.set_default_frame(FrameSet::kSingle);
    background = layer.wn_createw(3, 20, 1, 1, 1, 1, 3, 20, 0, kFrameFull, "", "");
    layer.vs_clear(background, 0, 7, 1);
    layer.wn_openw(background);
  }

  // What a dialog must leave behind: the layer's settings as they were and the
  // background window active again with its frame in the active attribute.
  void expect_layer_restored() {
    EXPECT_EQ(layer.default_frame(), FrameSet::kSingle);
    EXPECT_EQ(layer.active_frame_attr(), kActiveFrame);
    EXPECT_EQ(layer.inactive_frame_attr(), kInactiveFrame);
    EXPECT_EQ(layer.active_window(), background);
    EXPECT_EQ(attr(1, 1), kActiveFrame);
  }
};

// Code page texts built from UTF-8, as the callers keep them.
inline std::vector<std::string> cp_lines(std::initializer_list<std::string_view> utf8_lines) {
  std::vector<std::string> out;
  for (const std::string_view line : utf8_lines) out.push_back(text::cp(line));
  return out;
}

// Entries "Entry 01" .. "Entry nn".
inline std::vector<std::string> numbered_entries(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) {
    out.push_back("Entry " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  }
  return out;
}

}  // namespace jcalc::screen::testing
