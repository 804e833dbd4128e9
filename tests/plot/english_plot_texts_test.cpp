// The plot screen's texts in the English interface: the bottom menu with its
// key letters (the keys themselves do not change), the value table's lines and
// its continue prompt, and the message of a failed drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawn_menu.h"
#include "english_language.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "plot/value_table.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

class EnglishPlot : public test_support::EnglishLanguage {};

MenuRow drawn_menu(bool smooth) {
  GraphicsKit kit{7};
  PlotState state;
  const std::vector<float> xs = range_of(0, 10, 11);
  const std::vector<float> ys = range_of(0, 5, 11);
  for (std::size_t k = 0; k < xs.size(); ++k) {
    state.xp[k] = xs[k];
    state.yp[k] = ys[k];
  }
  state.point_count = static_cast<int>(xs.size());
  state.smooth = smooth;
  DrawRequest request;
  request.argument_letter = 'x';
  request.expression_text = "sin(x)=y";
  EXPECT_EQ(draw_sequence(kit, state, request), DrawStatus::kDrawn);

  const MenuRow row = menu_row(kit, state);
  EXPECT_EQ(row.overlaps, 0) << "two menu characters on one column";
  return row;
}

TEST_F(EnglishPlot, BottomMenuReadsInEnglishWithTheSameKeyLetters) {
  struct Case {
    bool smooth;
    const char* text;
    const char* colours;
  };
  const Case cases[] = {
      {true, "y axis real imag mod arg  x axis real imag mod arg  write print linear  ESC",
       ". .... k... k... .k. k..  . .... .k.. .k.. ..k ..k  k.... k.... k.....  kkk"},
      {false, "y axis real imag mod arg  x axis real imag mod arg  write print spline  ESC",
       ". .... k... k... .k. k..  . .... .k.. .k.. ..k ..k  k.... k.... k.....  kkk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MenuRow row = drawn_menu(c.smooth);
    EXPECT_EQ(row.text, c.text);
    EXPECT_EQ(row.colours, c.colours);
    EXPECT_LE(row.text.size(), static_cast<std::size_t>(kMenuLength) + 1);
  }
}

// The keys the plot screen reacts to are the same in both languages: the key
// texts name the same letters in the same order, and each translation of a
// menu text is as long as its source.
TEST_F(EnglishPlot, MenuTranslationsKeepTheKeysAndTheLengths) {
  const auto tokens = [](std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while ((i = s.find_first_not_of(' ', i)) != std::string_view::npos) {
      const std::size_t end = std::min(s.find(' ', i), s.size());
      out.emplace_back(s.substr(i, end - i));
      i = end;
    }
    return out;
  };
  for (const MenuTexts* menu : {&kMenuSmooth, &kMenuLinear}) {
    const std::string_view keys = text::tr(menu->keys);
    const std::string_view base = text::tr(menu->base);
    EXPECT_NE(keys, menu->keys);
    EXPECT_NE(base, menu->base);
    EXPECT_EQ(tokens(keys), tokens(menu->keys));
    EXPECT_EQ(keys.size(), menu->keys.size());
    EXPECT_EQ(base.size(), menu->base.size());
  }
}

TEST_F(EnglishPlot, ValueTableLinesAndPromptInEnglish) {
  const std::vector<float> xp = {1.0f, 2.0f, 100.0f, 3.0f};
  const std::vector<float> yp = {0.5f, -0.25f, 12345.0f, 0.0f};
  const ValueTable t = value_table("a*sin(x)/2=y", 'x', AxisView::kReal, AxisView::kModulus, xp, yp);
  EXPECT_EQ(t.function_line, " f(x) =  mod (a*sin(x)/2)");
  EXPECT_EQ(t.argument_line, "  argument   x = real (x)");
  EXPECT_EQ(t.header, "     x          f(x)          x          f(x)          x          f(x)     ");
  text::set_language(text::Language::kLatvian);
  const ValueTable latvian = value_table("a*sin(x)/2=y", 'x', AxisView::kReal, AxisView::kModulus, xp, yp);
  text::set_language(text::Language::kEnglish);
  EXPECT_EQ(t.argument_line.size(), latvian.argument_line.size());
  EXPECT_EQ(t.rows, latvian.rows);

  // Ten lines on a screen of four rows: three lines and the prompt on each
  // page but the last, which holds the last four lines.
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.push_back("line " + std::to_string(i));
  const std::vector<std::vector<std::string>> pages = value_table_pages(lines, 4);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages.back(), (std::vector<std::string>(lines.begin() + 6, lines.end())));
  const std::string prompt = " Press any key to continue !" + std::string(16, ' ');
  for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
    ASSERT_EQ(pages[p].size(), 4u);
    EXPECT_EQ(pages[p].back(), prompt);
  }
  EXPECT_EQ(prompt.size(), text::cp(kValueTableContinue).size());
}

TEST_F(EnglishPlot, DrawFailureMessage) {
  EXPECT_EQ(text::tr(kDrawFailureMessage), "  cannot draw the plot !  ");
  EXPECT_EQ(text::tr(kDrawFailureMessage).size(), text::cp(kDrawFailureMessage).size());
  text::set_language(text::Language::kLatvian);
  EXPECT_EQ(text::trim(text::cp(text::tr(kDrawFailureMessage))), text::cp("nevar uzzīmēt grafiku !"));
}

}  // namespace
}  // namespace jcalc::plot
