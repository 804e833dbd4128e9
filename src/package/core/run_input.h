#pragma once
// The input file of a `jcalc run` program as its programs see it: the
// `name = value` settings (the values the screens ask for in prompts and
// forms) and the data lines (what the user would type into the program's
// editor), each with its line in the file. Lines that start with "#" are
// comments. Where blank lines count, where settings may stand and which names
// a setting may have differ between the programs, so each program names its
// rules; the splitting itself is done here, once, for all of them.

#include <span>
#include <string>
#include <vector>

namespace jcalc::package {

// One line of the file: UTF-8, the line end and a carriage return before it
// removed, every tab turned into a blank (a tab is one character of the line).
struct RunFileLine {
  std::string text;
  int file_line = 0;
};

// The line of a failure that belongs to no line of the file: a setting or a
// data line the file does not have, or a computation that fails on the whole
// text (a singular system).
inline constexpr int kNoFileLine = 0;

struct RunSetting {
  std::string name;   // blanks inside collapsed to one
  std::string value;  // UTF-8, blanks around removed
  int file_line = 0;
};

struct RunFile {
  std::vector<RunSetting> settings;
  std::vector<RunFileLine> data;  // as in the file (the program converts and trims them)
};

struct RunFileRules {
  enum class BlankLines {
    kSkipped,         // a blank line is no line of the input, wherever it stands
    kDataAfterFirst,  // from the first data line on, a blank line is a data line (blank
                      // lines at the end excepted)
  };
  enum class SettingPlace {
    kAnywhere,    // a line that reads as a setting is one, wherever it stands
    kBeforeData,  // from the first data line on, every line is a data line
  };
  enum class SettingNames {
    kIdentifier,  // a letter, then letters, digits and "_"
    kFormLabel,   // a letter, then letters, digits, "_", "/" and blanks ("F1/F2", "Em T to")
  };
  BlankLines blank_lines = BlankLines::kSkipped;
  SettingPlace settings = SettingPlace::kAnywhere;
  SettingNames names = SettingNames::kIdentifier;
};

// The file's lines as they are read: the line end's carriage return removed,
// tabs as blanks, numbered from 1.
std::vector<RunFileLine> run_file_lines(std::span<const std::string> raw_lines);

// The settings and data lines of the file under the program's rules.
RunFile split_run_file(std::span<const RunFileLine> lines, const RunFileRules& rules);

}  // namespace jcalc::package
