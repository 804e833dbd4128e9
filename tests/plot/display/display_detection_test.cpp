/*
 * Checks how a way of showing pictures is chosen for a terminal and how large the picture becomes,
 * using made-up environment values and reply bytes in place of a real terminal. The environment is
 * judged first, and the terminal's reply counts only where it leaves the question open; the user's
 * own choice is parsed separately. For the size, text_area, image_room and plan_image run in that
 * order, each working on the result of the one before.
 */
#include "plot/display/display_detection.h"

#include <gtest/gtest.h>

#include "plot/display/terminal_display.h"

namespace jcalc::plot {
namespace {

// The tests have an order of precedence: tmux gives symbols even inside kitty or with a sixel
// reply, then either sign of kitty is enough, and only then does the reply decide. Without a
// usable reply the answer is symbols.
TEST(DisplayDetection, MeansFromEnvironmentAndDeviceAttributes) {
  struct Case {
    const char* term;
    const char* kitty;
    const char* tmux;
    std::optional<std::string> reply;
    DisplayMeans means;
  };
  // The first number of a reply is the terminal's class and the rest are its features, compared as
  // whole numbers. So 62;4 means sixel, while 4 alone and 62;14 do not.
  const Case cases[] = {
      {"xterm", nullptr, nullptr, "\x1b[?63;1;2;4;6;9;15;22c", DisplayMeans::kSixel},  // xterm -ti vt340
      {"xterm-256color", nullptr, nullptr, "\x1b[?65;1;9c", DisplayMeans::kSymbols},   // Debian's xterm
      {"foot", nullptr, nullptr, "\x1b[?62;4;22c", DisplayMeans::kSixel},
      {"xterm", nullptr, nullptr, "\x1b[?4c", DisplayMeans::kSymbols},  // class 4 alone is no feature
      {"xterm", nullptr, nullptr, "\x1b[?62;14c", DisplayMeans::kSymbols},
      {"xterm", nullptr, nullptr, std::nullopt, DisplayMeans::kSymbols},  // no reply
      {"xterm", nullptr, nullptr, "garbage", DisplayMeans::kSymbols},
      {"xterm-kitty", nullptr, nullptr, std::nullopt, DisplayMeans::kKitty},
      {"xterm-256color", "3", nullptr, std::nullopt, DisplayMeans::kKitty},
      {"xterm-256color", "", nullptr, "\x1b[?62;4c", DisplayMeans::kSixel},  // empty is not set
      {"tmux-256color", nullptr, "tmux-socket,1,0", "\x1b[?62;4c", DisplayMeans::kSymbols},
      {"xterm-kitty", "1", "tmux-socket,1,0", std::nullopt, DisplayMeans::kSymbols},  // tmux in kitty
      {nullptr, nullptr, nullptr, std::nullopt, DisplayMeans::kSymbols},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.term ? c.term : "(none)") << " kitty=" << (c.kitty ? c.kitty : "-")
                                    << " tmux=" << (c.tmux ? "yes" : "-"));
    const TerminalEnvironment env = terminal_environment(c.term, c.kitty, c.tmux);
    EXPECT_EQ(detect_means(env, c.reply), c.means);
  }
  // True means that the reply cannot change the result. Empty strings count as unset, so the last
  // one stays open.
  EXPECT_TRUE(environment_decides(terminal_environment("xterm-kitty", nullptr, nullptr)));
  EXPECT_TRUE(environment_decides(terminal_environment("screen", nullptr, "x")));
  EXPECT_FALSE(environment_decides(terminal_environment("xterm", "", "")));
}

TEST(DisplayDetection, RepliesAmongOtherBytes) {
  // A reply to the graphics query, then the attributes, typed keys around them.
  const std::string bytes =
      "ab\x1b[?2;0;1000;1000S\x1b[?63;1;4c"
      "x";
  // Both replies begin with the same three bytes and differ in their final letter, S or c. Each
  // parser has to pass over the other's reply and the typed keys, wherever they stand.
  EXPECT_EQ(device_attributes(bytes), (std::vector<int>{63, 1, 4}));
  EXPECT_EQ(sixel_geometry(bytes), (PixelSize{1000, 1000}));
  struct Case {
    const char* bytes;
    std::optional<PixelSize> size;
  };
  // A geometry is accepted with item 2, status 0 and two sizes that are not zero; otherwise there
  // is no value, not a size of 0 x 0.
  const Case cases[] = {
      {"\x1b[?2;0;800;480S", PixelSize{800, 480}},
      {"\x1b[?2;3;0S", std::nullopt},    // failure status
      {"\x1b[?1;0;256S", std::nullopt},  // the colour registers, not the geometry
      {"\x1b[?2;0;0;0S", std::nullopt},
      {"\x1b[?2;0;640S", std::nullopt},  // cut short
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sixel_geometry(c.bytes), c.size) << c.bytes + 1;
  // The final c is missing in the first and the question mark in the second; neither may yield a
  // partial list.
  EXPECT_FALSE(device_attributes("\x1b[?63;1;4").has_value());
  EXPECT_FALSE(device_attributes("\x1b[63;1;4c").has_value());
}

// The option is looked at before the environment variable, and a bad value in the variable does no
// harm once an option is given. Emptiness is treated differently: an empty variable is no choice,
// an empty option is an error.
TEST(DisplayDetection, UserChoiceOverridesAndBadNamesAreErrors) {
  struct Case {
    std::optional<std::string> option;
    const char* env;
    std::optional<DisplayMeans> means;
    bool error;
  };
  const Case cases[] = {
      {std::nullopt, nullptr, std::nullopt, false},
      {std::nullopt, "", std::nullopt, false},
      {std::nullopt, "kitty", DisplayMeans::kKitty, false},
      {std::nullopt, "SIXEL", DisplayMeans::kSixel, false},
      {"symbols", "sixel", DisplayMeans::kSymbols, false},  // the option wins
      {"sixel", "bogus", DisplayMeans::kSixel, false},
      {"braille", nullptr, std::nullopt, true},
      {std::nullopt, "ascii", std::nullopt, true},
      {"", nullptr, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option.value_or("(none)") << " / " << (c.env ? c.env : "(unset)"));
    // There are three outcomes: an error, a chosen means, or an empty optional, which says that
    // the user left the choice to detection.
    const auto choice = graphics_choice(c.option, c.env);
    if (c.error) {
      ASSERT_TRUE(std::holds_alternative<GraphicsChoiceError>(choice));
      EXPECT_NE(std::get<GraphicsChoiceError>(choice).message.find("sixel, kitty, symbols"),
                std::string::npos);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::optional<DisplayMeans>>(choice));
      EXPECT_EQ(std::get<std::optional<DisplayMeans>>(choice), c.means);
    }
  }
  // Each name must be accepted back by the parser.
  for (const DisplayMeans m : {DisplayMeans::kSixel, DisplayMeans::kKitty, DisplayMeans::kSymbols}) {
    EXPECT_EQ(display_means_from_name(display_means_name(m)), m);
  }
}

TEST(DisplayDetection, ImageSizeFitsTheTextAreaAtAnyScale) {
  const ModeGeometry g = mode_geometry(7);  // 576 x 436, character cells 7.2 x 7.33
  struct Case {
    const char* terminal;
    PixelSize reported;  // what the terminal reports for 80 x 25 cells
    std::optional<PixelSize> limit;
    int width, height;
    double text_height;  // pixels
    bool legible;
  };
  // For the first case 484 x 329 loses its border and becomes 480 x 325, and one row of 13 pixels
  // goes, leaving 480 x 312. The height is the tighter side: 312 * 576 / 436 gives a width of 412.
  // In the last case the limit makes the width the tighter side, and 1000 * 436 / 576 is cut down
  // to 756.
  const Case cases[] = {
      // xterm's 6 x 13 font: 480 x 325 and its border; the last row left free.
      {"xterm 6x13", {484, 329}, PixelSize{1000, 1000}, 412, 312, 5.25, false},
      {"xterm 10x20", {804, 504}, PixelSize{1000, 1000}, 634, 480, 8.07, false},
      {"640 x 400", {640, 400}, std::nullopt, 507, 384, 6.46, false},
      {"1600 x 1000", {1600, 1000}, std::nullopt, 1268, 960, 16.14, true},
      {"1600 x 1000, sixel limit", {1600, 1000}, PixelSize{1000, 1000}, 1000, 756, 12.72, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    const std::optional<PixelSize> area = text_area(c.reported, 80, 25);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->width % 80, 0);
    EXPECT_EQ(area->height % 25, 0);
    const ImagePlan p = plan_image(g, image_room(area, 25, c.limit));
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    // The sides are whole pixels, so the ratio of the widths is only close to the scale: 412 / 576
    // is 0.7153, 312 / 436 is 0.7156.
    EXPECT_NEAR(p.scale, static_cast<double>(c.width) / 576, 0.002);
    EXPECT_NEAR(p.text_height, c.text_height, 0.01);
    EXPECT_EQ(legible(p), c.legible);
  }
  // Without a known room: the default scale.
  const ImagePlan unknown = plan_image(g, std::nullopt);
  // The default is twice the mode's own size of 576 x 436.
  EXPECT_EQ(unknown.width, 1152);
  EXPECT_EQ(unknown.height, 872);
  // A size that is no border: kept as reported.
  EXPECT_EQ(text_area(PixelSize{803, 500}, 80, 25), (PixelSize{803, 500}));
  // The room: the window less its last row, within the sixel limit.
  EXPECT_EQ(image_room(PixelSize{1200, 1000}, 25, std::nullopt), (PixelSize{1200, 960}));
  // A row is 1000 / 25 = 40 pixels. The limit is applied to each side by itself: it cuts the width
  // to 1000 and leaves the height of 960. With a limit but no window, no row is taken off.
  EXPECT_EQ(image_room(PixelSize{1200, 1000}, 25, PixelSize{1000, 1000}), (PixelSize{1000, 960}));
  EXPECT_EQ(image_room(std::nullopt, 25, PixelSize{1000, 1000}), (PixelSize{1000, 1000}));
  EXPECT_EQ(image_room(std::nullopt, 25, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace jcalc::plot
