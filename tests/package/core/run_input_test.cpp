/*
 * Checks how the lines of a run file are divided into settings and data under two rule sets. A
 * case's content is cut into raw lines, passed through run_file_lines and split_run_file, and
 * flattened into one string, so a single comparison covers names, values, texts and file line
 * numbers.
 */
#include "package/core/run_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace jcalc::package {
namespace {

// Under these rules a blank line counts as data only between two data lines, and the first data
// line ends the settings.
constexpr RunFileRules kNumeric{RunFileRules::BlankLines::kDataAfterFirst,
                                RunFileRules::SettingPlace::kBeforeData,
                                RunFileRules::SettingNames::kIdentifier};
constexpr RunFileRules kCircuit{RunFileRules::BlankLines::kSkipped, RunFileRules::SettingPlace::kAnywhere,
                                RunFileRules::SettingNames::kFormLabel};

// getline drops the newline but keeps a carriage return, so the "\r\n" case still hands the "\r"
// to the code under test. A final newline adds no extra empty line.
std::vector<std::string> raw_lines(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The file split, written back as "name=value@line" and "[text]@line" items.
std::string split_text(const std::string& content, const RunFileRules& rules) {
  const RunFile file = split_run_file(run_file_lines(raw_lines(content)), rules);
  std::string out;
  // Settings are written before data whatever their order in the file; only the @ numbers show
  // where they stood, as in "Eo=5@5 [1 0 1]@3".
  for (const RunSetting& s : file.settings) {
    out += s.name + "=" + s.value + "@" + std::to_string(s.file_line) + " ";
  }
  for (const RunFileLine& d : file.data) {
    out += "[" + d.text + "]@" + std::to_string(d.file_line) + " ";
  }
  return out;
}

TEST(RunFileSplit, EachProgramsRules) {
  struct Case {
    const char* what;
    RunFileRules rules;
    const char* content;
    const char* split;
  } cases[] = {
      {"numeric: blank lines between data lines are data, blank lines at the end are not", kNumeric,
       "tmax = 1\n\n1 1 1\n\n2 2 2\n \n\n", "tmax=1@1 [1 1 1]@3 []@4 [2 2 2]@5 "},
      {"numeric: a setting after the first data line is a data line", kNumeric, "1 2\ntmax = 3\n",
       "[1 2]@1 [tmax = 3]@2 "},
      {"numeric: names are letters, digits and _ only", kNumeric, "t_1 = 3\nF1/F2 = 2\n",
       "t_1=3@1 [F1/F2 = 2]@2 "},
      {"numeric: no blanks inside a name", kNumeric, "t max = 1\n", "[t max = 1]@1 "},
      {"circuit: blank lines skipped everywhere, settings anywhere", kCircuit,
       "branches = 1\n\n1 0 1\n\nEo = 5\n", "branches=1@1 Eo=5@5 [1 0 1]@3 "},
      {"circuit: names with / and blanks, inner blanks collapsed", kCircuit,
       "F1/F2 = 1 / 2\nEm  T to=1 2 3\n", "F1/F2=1 / 2@1 Em T to=1 2 3@2 "},
      {"both: comments, tabs, carriage returns; a name starts with a letter", kCircuit,
       "# x = 1\n\tEo\t=\t3\r\n1x = 2\n", "Eo=3@2 [1x = 2]@3 "},
  };
  // Line numbers count from 1 and include blank and comment lines: Eo after one comment line is
  // reported at 2.
  for (const Case& c : cases) EXPECT_EQ(split_text(c.content, c.rules), c.split) << c.what;
}

}  // namespace
}  // namespace jcalc::package
