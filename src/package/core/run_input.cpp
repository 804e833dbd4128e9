/*
 * Splits an input file into settings and data lines in two steps. run_file_lines() cleans and
 * numbers the raw lines, then split_run_file() sorts them under the program's rules, dropping
 * comments and ignored blanks. Numbering comes before any line is dropped, so each kept line still
 * carries its place in the file.
 */
#include "package/core/run_input.h"

#include <optional>

#include "text/blanks.h"

namespace jcalc::package {
namespace {

using Rules = RunFileRules;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_name_char(char c, Rules::SettingNames names) {
  if (is_letter(c) || (c >= '0' && c <= '9') || c == '_') return true;
  return names == Rules::SettingNames::kFormLabel && (c == '/' || c == ' ');
}

// The setting a line holds, if it is one: the text before its first "=" is a
// name of the program's alphabet once the blanks around it are removed.
std::optional<RunSetting> read_setting(const RunFileLine& line, Rules::SettingNames names) {
  const std::string_view text = line.text;
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view name = text::trim(text.substr(0, equals));
  if (name.empty() || !is_letter(name.front())) return std::nullopt;
  std::string collapsed;
  for (const char c : name) {
    if (!is_name_char(c, names)) return std::nullopt;
    // back() is valid here because the name starts with a letter, which has already been pushed
    // before any blank is met.
    if (c == ' ' && collapsed.back() == ' ') continue;
    collapsed.push_back(c);
  }
  // Only the first "=" separates, so "a = b = c" gives the name "a" and the value "b = c".
  return RunSetting{std::move(collapsed), std::string(text::trim(text.substr(equals + 1))), line.file_line};
}

bool is_blank(const RunFileLine& line) { return text::trim(line.text).empty(); }

}  // namespace

std::vector<RunFileLine> run_file_lines(std::span<const std::string> raw_lines) {
  std::vector<RunFileLine> lines;
  lines.reserve(raw_lines.size());
  int number = 0;
  for (std::string raw : raw_lines) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    for (char& c : raw) {
      if (c == '\t') c = ' ';
    }
    lines.push_back({std::move(raw), number});
  }
  return lines;
}

RunFile split_run_file(std::span<const RunFileLine> lines, const RunFileRules& rules) {
  RunFile file;
  for (const RunFileLine& line : lines) {
    // The "#" must be the very first character; after a leading blank the line is treated like any
    // other.
    if (!line.text.empty() && line.text.front() == '#') continue;
    const bool data_begun = !file.data.empty();
    const bool blank_is_data = data_begun && rules.blank_lines == Rules::BlankLines::kDataAfterFirst;
    if (is_blank(line) && !blank_is_data) continue;
    // With kBeforeData, "x = 1" is a setting above the first data line and data below it.
    const bool may_be_setting = !data_begun || rules.settings == Rules::SettingPlace::kAnywhere;
    if (may_be_setting) {
      if (auto setting = read_setting(line, rules.names)) {
        file.settings.push_back(std::move(*setting));
        continue;
      }
    }
    // A line whose text before "=" is no valid name, such as "2x = 5", also ends up here. Blank
    // lines kept as data may prove to be trailing ones, which the loop below removes.
    file.data.push_back(line);
  }
  while (!file.data.empty() && is_blank(file.data.back())) file.data.pop_back();
  return file;
}

}  // namespace jcalc::package
