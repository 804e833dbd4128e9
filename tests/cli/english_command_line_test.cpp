// The interface's language on the command line: --lang and JCALC_LANG (the
// option wins, an unknown value is a usage error naming where it came from),
// the locale's variables changing nothing, and the English messages of -e,
// --batch, plot and run --plot.

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/binary_fixture.h"
#include "cli/command_line.h"
#include "cli/program_plots.h"
#include "english_language.h"
#include "text/catalogue.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::run_process;

// The tests compare standard error whole against the fault line plus this text, so extra output
// such as the full help would fail them.
const std::string kSynopsis =
    "usage: jcalc [OPTIONS] [T|F FILE | -e LINE ... | --batch [FILE] | run PROGRAM [FILE] | "
    "plot EXPRESSION ...]\n"
    "Try 'jcalc --help' for more.\n";

// The two sources are checked at different stages. A bad --lang value already fails in
// read_command_line, while a bad JCALC_LANG passes the reading and is refused by choose_language,
// and only when no option was given. Hence the table for the variable and the separate loop for
// the option.
TEST(ChooseLanguage, OptionWinsOverTheVariableAndUnknownNamesAreRefused) {
  using text::Language;
  struct Case {
    std::vector<std::string_view> args;
    const char* env;                               // JCALC_LANG, nullptr when unset
    std::variant<Language, std::string> expected;  // the language or the usage error's message
  };
  const Case cases[] = {
      {{}, nullptr, Language::kLatvian},
      {{}, "", Language::kLatvian},
      {{}, "lv", Language::kLatvian},
      {{}, "en", Language::kEnglish},
      {{"--lang", "en"}, nullptr, Language::kEnglish},
      {{"--lang", "lv"}, nullptr, Language::kLatvian},
      {{"--lang", "en"}, "lv", Language::kEnglish},
      {{"--lang", "lv"}, "en", Language::kLatvian},
      // The option given, the variable is not read at all.
      {{"--lang", "en"}, "klingon", Language::kEnglish},
      {{}, "fr", std::string("JCALC_LANG: unknown language 'fr' (one of lv, en)")},
      {{}, "EN", std::string("JCALC_LANG: unknown language 'EN' (one of lv, en)")},
      {{}, "en_US.UTF-8", std::string("JCALC_LANG: unknown language 'en_US.UTF-8' (one of lv, en)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env != nullptr ? c.env : "(unset)");
    const ReadResult read = read_command_line(c.args);
    // The arguments of the table are all valid, so the reading must succeed even where the
    // variable's value is bad.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(read));
    const auto chosen = choose_language(std::get<CommandLine>(read), c.env);
    // get_if gives null when the case holds a message, so the kind of expected value picks the
    // branch.
    if (const Language* expected = std::get_if<Language>(&c.expected)) {
      ASSERT_TRUE(std::holds_alternative<Language>(chosen));
      EXPECT_EQ(std::get<Language>(chosen), *expected);
    } else {
      ASSERT_TRUE(std::holds_alternative<UsageError>(chosen));
      EXPECT_EQ(std::get<UsageError>(chosen).status, kExitUsage);
      EXPECT_EQ(std::get<UsageError>(chosen).message, std::get<std::string>(c.expected));
    }
  }
  // The empty name is refused here, although an empty JCALC_LANG means the default. Names are
  // case-sensitive in both places: "EN" is no language.
  for (const std::string_view bad : {"de", "", "EN", "english"}) {
    const std::vector<std::string_view> args{"--lang", bad};
    const ReadResult read = read_command_line(args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(read)) << bad;
    EXPECT_EQ(std::get<UsageError>(read).status, kExitUsage);
    EXPECT_EQ(std::get<UsageError>(read).message,
              "--lang: unknown language '" + std::string(bad) + "' (one of lv, en)");
  }
}

// This run hides the fixture's function of the same name, so the tests below get the controlled
// environment without asking for it.
class EnglishBinary : public testing::BinaryFixture {
 protected:
  // The environment starts from the locale C and no language variable of ours,
  // whatever the test's own environment holds; env adds to it.
  ProcessResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = env;
    // Each default is added only if the caller gave no value for that variable. With env
    // {"JCALC_LANG=en"} the five locale entries are added and the empty JCALC_LANG is left out;
    // with no env it is added, and empty means Latvian.
    for (const char* base :
         {"LANG=C", "LC_ALL=", "LANGUAGE=", "LC_MESSAGES=", "LC_NUMERIC=", "JCALC_LANG="}) {
      // The name keeps its '=' so that it matches a whole variable: "LANG=C" gives "LANG=", which
      // "LANGUAGE=en" does not start with. Without the sign, a given LANGUAGE would suppress the
      // default for LANG.
      const std::string_view name = std::string_view(base).substr(0, std::string_view(base).find('=') + 1);
      bool given = false;
      for (const std::string& e : env) given |= e.starts_with(name);
      if (!given) all.emplace_back(base);
    }
    // The qualified name is needed: a plain run would call this function again without end.
    return BinaryFixture::run(args, all);
  }
};

// Each case with a value to judge also has the valid line -e 1, and standard output must still be
// empty: the fault ends the run before anything is calculated. A valid JCALC_LANG does not rescue
// a bad --lang.
TEST_F(EnglishBinary, UnknownLanguageIsAUsageErrorNamingItsSource) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string fault;
  };
  const Case cases[] = {
      {{"--lang", "de", "-e", "1"}, {}, "jcalc: --lang: unknown language 'de' (one of lv, en)"},
      {{"--lang", "de", "-e", "1"},
       {"JCALC_LANG=en"},
       "jcalc: --lang: unknown language 'de' (one of lv, en)"},
      {{"-e", "1"}, {"JCALC_LANG=english"}, "jcalc: JCALC_LANG: unknown language 'english' (one of lv, en)"},
      {{"--lang"}, {}, "jcalc: option '--lang' needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const ProcessResult r = run(c.args, c.env);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.fault + "\n" + kSynopsis);
  }
}

// A bad expression and a failing one: the checker's and the evaluator's
// messages in the language chosen by the option or the variable, never by the
// locale's variables.
TEST_F(EnglishBinary, CalculatorLinesReportInTheChosenLanguageOnly) {
  // "sin x" has five characters, so column 6 is the place just past its end. The wording is padded
  // to the same width in both languages, 22 characters before "sin" and 23 before "/", so the
  // spaces are part of what is compared.
  const std::string latvian =
      "line 1: column 6: nenobeigta izteiksme  sin\n"
      "line 2: nekorekta operācija    /  0.0000E+000.0000E+00\n";
  const std::string english =
      "line 1: column 6: unfinished expression sin\n"
      "line 2: invalid operation      /  0.0000E+000.0000E+00\n";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> env;
    // A reference to one of the two strings above, which must therefore be declared before the
    // table and outlive it.
    const std::string& err;
  };
  const Case cases[] = {
      {{}, {}, latvian},
      {{"--lang", "en"}, {}, english},
      {{}, {"JCALC_LANG=en"}, english},
      {{"--lang", "lv"}, {"JCALC_LANG=en"}, latvian},
      {{"--lang", "en"}, {"JCALC_LANG=lv"}, english},
      // The locale names other languages: they are not asked.
      {{}, {"LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8", "LANGUAGE=en", "LC_MESSAGES=en_GB.UTF-8"}, latvian},
      {{"--lang", "en"}, {"LANG=lv_LV.UTF-8", "LC_ALL=lv_LV.UTF-8", "LANGUAGE=lv:ru"}, english},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    // The two faulty lines come first to show that they do not stop the third: 2+3 is still
    // printed, while the exit status stays 1.
    args.insert(args.end(), {"-e", "sin x", "-e", "1/0", "-e", "2+3"});
    const ProcessResult r = run(args, c.env);
    SCOPED_TRACE(::testing::PrintToString(args) + " " + ::testing::PrintToString(c.env));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "2+3 =5.000\n");
    EXPECT_EQ(r.err, c.err);
  }

  std::ofstream(m_dir / "lines.txt") << "2**10\n(a+b\n";
  const ProcessResult batch = run({"--lang", "en", "--batch", "lines.txt"});
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.out, "2**10 =1024.\n");
  EXPECT_EQ(batch.err, "line 2: column 5: unbalanced brackets\n");
}

// Numbers keep the point whatever the locale says about them. The German
// locale, whose numbers have a decimal comma, is compiled into the test's own
// folder (LOCPATH), so the case runs where the system has only C locales.
TEST_F(EnglishBinary, NumbersKeepThePointUnderAGermanLocale) {
  const std::filesystem::path locales = m_dir / "locales";
  std::filesystem::create_directories(locales);
  // The slash in the output path makes localedef write the locale there as a folder instead of
  // adding it to the system's archive.
  const ProcessResult made =
      run_process("/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()});
  if (made.status != 0 || !std::filesystem::exists(locales / "de_DE.UTF-8")) {
    GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here: " << made.err;
  }
  const std::string locpath = "LOCPATH=" + locales.string();
  // LC_ALL overrides LC_NUMERIC, so each is tried alone. In the first case run adds an empty
  // LC_ALL, which counts as unset and lets LC_NUMERIC take effect.
  for (const std::vector<std::string>& env : {std::vector<std::string>{locpath, "LC_NUMERIC=de_DE.UTF-8"},
                                              std::vector<std::string>{locpath, "LC_ALL=de_DE.UTF-8"}}) {
    SCOPED_TRACE(env.front());
    for (const char* lang : {"lv", "en"}) {
      // 1/4 tests the writing of numbers and 2.5*2 the reading too: a reader that expects a
      // decimal comma would stop at the point, take 2 and give 4.000.
      const ProcessResult r = run({"--lang", lang, "-e", "1/4", "-e", "2.5*2"}, env);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "1/4 =0.2500\n2.5*2 =5.000\n") << lang;
    }
    // The table of a plot is checked as well: its row for x = 1 must show 0.5000 with a point.
    const ProcessResult table = run(
        {"--lang", "en", "plot", "x/2", "--min", "0", "--max", "1", "--subdivisions", "1", "--table"}, env);
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("   1.000      0.5000"), std::string::npos) << table.out;
  }
}

TEST_F(EnglishBinary, PlotTableAndPlotMessagesInEnglish) {
  // Two subdivisions from 1 to 1+j2 give z = 1, 1+j and 1+j2, whose squares are 1, j2 and -3+j4.
  // Each pair in the row is the real and the imaginary part of a square, so the column headed z
  // holds the real part of z**2, not the argument.
  const ProcessResult table = run({"--lang", "en", "plot", "z**2", "--min", "1", "--max", "1+j2",
                                   "--subdivisions", "2", "--complex", "--table"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out,
            " f(z) = imag (z**2)\n"
            "\n"
            "  argument   z = real (z)\n"
            "\n"
            "     z          f(z)          z          f(z)          z          f(z)\n"
            "   1.000      0.0000E+00   0.0000E+00   2.000       -3.000       4.000\n");

  const std::string png = (m_dir / "x.png").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // One case for each stage that can fail: evaluation at x = 0, drawing with values up to 3e38 at
  // x = 10, and checking of the expression. These are failures with status 1, not usage errors, so
  // no synopsis follows, and the column stands without a line number.
  const Case cases[] = {
      {{"plot", "1/x", "--min", "0", "--max", "1", "-o", png},
       "jcalc: invalid operation      /  0.0000E+000.0000E+00\n"},
      {{"plot", "x*3e37", "--max", "10", "--graph-type", "0", "-o", png}, "jcalc: cannot draw the plot !\n"},
      {{"plot", "sin(x", "-o", png}, "jcalc: column 6: unbalanced brackets\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--lang", "en"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = run(args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    // The cases share one path, so a picture left behind by a failed run would show here.
    EXPECT_FALSE(std::filesystem::exists(png)) << c.err;
  }
}

// The screen picture's menu: its base text is one text of the SVG file.
TEST_F(EnglishBinary, ScreenPictureCarriesTheMenuOfTheChosenLanguage) {
  // The menu is searched for as one unbroken string, so its gaps and double spaces matter, and
  // splitting it over several elements of the picture would make the search fail.
  struct Case {
    const char* lang;
    const char* menu;
  } cases[] = {
      {"en", ">y axis  eal  mag m d  rg  x axis r al i ag mo  ar    rite  rint  inear"},
      {"lv", ">y ass  eal  mag m d  rg  x ass r al i ag mo  ar    rite   rint   inear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // A file for each language, so that the second run cannot pass on the picture of the first.
    const std::filesystem::path svg = m_dir / (std::string(c.lang) + ".svg");
    const ProcessResult r = run({"--lang", c.lang, "plot", "sin(x)", "--screen", "-o", svg.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string picture = testing::read_whole(svg);
    EXPECT_NE(picture.find(c.menu), std::string::npos);
  }
}

// write_program_plots is called in the test's own process, with no command line to carry --lang,
// so the language has to come from the fixture.
class EnglishProgramPlots : public test_support::EnglishLanguage {};

TEST_F(EnglishProgramPlots, AFailedDrawingIsReportedInEnglish) {
  // This fixture has no folder of its own, unlike BinaryFixture, so the test makes one, which must
  // live until the last check of the file.
  const test_support::ScratchDirectory scratch("jcalc-english-plot");
  ASSERT_FALSE(scratch.path().empty());
  const std::filesystem::path& dir = scratch.path();
  // All abscissas 0: nothing can be drawn.
  package::Report flat;
  // The ordinates 1 and 2 differ, so the zero width of the abscissas is what prevents the drawing.
  flat.add_plot(package::PlotCurve{'t', "u", {{0, 0}, {0, 0}}, {{1, 0}, {2, 0}}});
  std::ostringstream err;
  const int status = write_program_plots(flat, (dir / "f.svg").string(), 7, {}, err);
  EXPECT_EQ(status, 1);
  // The message counts plots from 1 and gives the curve's name in brackets.
  EXPECT_EQ(err.str(), "jcalc: plot 1 (u): cannot draw the plot !\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "f.svg"));
}

}  // namespace
}  // namespace jcalc::cli
