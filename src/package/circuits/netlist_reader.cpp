/*
 * Turns the lines of a netlist into a Netlist, or stops at the first fault with the line it
 * belongs to. Reader works in two passes: the first strips comments and folds continuation lines
 * into statements, the second sends each statement by its first letter to a parser that fills
 * m_netlist. Print items are only collected on the way; they and the load are resolved in
 * finish(), because they may name nodes or elements that stand further down. The parsers return
 * nullopt to go on and a failure to end the reading.
 */
#include "package/circuits/netlist_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "package/circuits/spice_value.h"
#include "text/blanks.h"

namespace jcalc::package::circuits {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

// A word with its place in the file. A word from a continuation line carries that line's number,
// not the one its statement starts on, so a bad value is reported where it stands.
struct Token {
  std::string text;
  int file_line = 0;
  int column = 0;  // 1-based
};

// One statement: a line and its continuation lines.
struct Statement {
  std::vector<Token> tokens;
  std::string text;  // the words joined by one blank, as the listing shows it
  int file_line = 0;
};

// The line without its end-of-line comment (";" anywhere, "$" followed by a
// blank or the end of the line).
std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ';') return line.substr(0, i);
    if (line[i] == '$' && (i + 1 == line.size() || line[i + 1] == ' ')) return line.substr(0, i);
  }
  return line;
}

// Appends the words from index from onwards to the statement, which is how a continuation line
// extends the one before it. Columns count from the start of the whole line: in "R1 1 0 5k" the
// words get columns 1, 4, 6 and 8.
void add_tokens(std::string_view line, std::size_t from, int file_line, Statement& statement) {
  std::size_t i = from;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) {
      statement.tokens.push_back(
          Token{std::string(line.substr(start, i - start)), file_line, static_cast<int>(start) + 1});
    }
  }
}

RunFileFailure fault(int file_line, std::string message) {
  return RunFileFailure{file_line, std::move(message)};
}

// The element kinds a netlist may hold that this reader does not take, by
// their letter.
struct UnsupportedKind {
  char letter;
  std::string_view what;
};
// With r, l, c, v and i taken by statement(), these letters leave u, y and z to its general
// message. The size is written out, so a new row needs it raised.
constexpr std::array<UnsupportedKind, 18> kUnsupported = {{
    {'a', "code-model (A) elements"},
    {'b', "behavioural sources (B)"},
    {'d', "diodes (D)"},
    {'e', "voltage-controlled voltage sources (E)"},
    {'f', "current-controlled current sources (F)"},
    {'g', "voltage-controlled current sources (G)"},
    {'h', "current-controlled voltage sources (H)"},
    {'j', "junction field-effect transistors (J)"},
    {'k', "coupled inductors (K)"},
    {'m', "MOS transistors (M)"},
    {'n', "numerical devices (N)"},
    {'o', "lossy transmission lines (O)"},
    {'p', "coupled transmission lines (P)"},
    {'q', "bipolar transistors (Q)"},
    {'s', "voltage-controlled switches (S)"},
    {'t', "transmission lines (T)"},
    {'w', "current-controlled switches (W)"},
    {'x', "subcircuit instances (X)"},
}};

// Good for one netlist: the members collect state during read() and finish() moves m_netlist out,
// so a second read() would start from leftovers.
class Reader {
 public:
  // The first pass goes through the lines before any statement is parsed, because a "+" line may
  // still add words to the latest one. A brace or a stray "+" near the end is therefore reported
  // ahead of a bad value near the top.
  NetlistRead read(std::span<const RunFileLine> lines) {
    if (lines.empty()) return fault(1, "the netlist is empty (its first line is the title)");
    m_netlist.title = text::trim(lines.front().text);
    // Faults that belong to no single line, such as a missing analysis, are reported one line past
    // the last.
    m_end_line = lines.back().file_line + 1;
    std::vector<Statement> statements;
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const RunFileLine& line = lines[k];
      const std::string_view text = line.text;
      const std::size_t first = text.find_first_not_of(' ');
      if (first == std::string_view::npos) continue;
      // Blank and comment lines are skipped without closing the open statement, so a "+" line
      // after them still continues the statement above.
      if (text[first] == '*') {
        if (auto failed = comment(text.substr(first + 1), line.file_line)) return *failed;
        continue;
      }
      const std::string_view code = without_comment(text);
      if (code.find('{') != std::string_view::npos) {
        return fault(line.file_line, "expressions in braces are not supported");
      }
      if (text[first] == '+') {
        if (statements.empty()) {
          return fault(line.file_line, "a continuation line (+) with no line before it");
        }
        add_tokens(code, first + 1, line.file_line, statements.back());
        continue;
      }
      Statement statement;
      statement.file_line = line.file_line;
      add_tokens(code, first, line.file_line, statement);
      if (statement.tokens.empty()) continue;  // only a comment
      statements.push_back(std::move(statement));
    }
    for (Statement& s : statements) {
      for (const Token& t : s.tokens) s.text += (s.text.empty() ? "" : " ") + t.text;
      // Has to come before the dispatch: command() knows no .end and would refuse it.
      if (lowered(s.tokens.front().text) == ".end") break;
      if (auto failed = statement(s)) return *failed;
      m_netlist.element_lines.push_back(s.text);
    }
    return finish();
  }

 private:
  // Reads the one comment that carries meaning; one that does not match is ignored. The body is
  // lowered so that the name matches the keys of m_element_index. "*jcalc loads = r1" leaves "s =
  // r1" after the key and stays an ordinary comment, while "*jcalc load = r1 r2" is a fault.
  std::optional<RunFileFailure> comment(std::string_view text, int file_line) {
    // "*jcalc load = NAME"
    const std::string body = lowered(text::trim(text));
    constexpr std::string_view kKey = "jcalc load";
    if (body.compare(0, kKey.size(), kKey) != 0) return std::nullopt;
    const std::string rest(text::trim(std::string_view(body).substr(kKey.size())));
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    const std::string name(text::trim(std::string_view(rest).substr(1)));
    if (name.empty() || name.find(' ') != std::string::npos) {
      return fault(file_line, "\"*jcalc load = NAME\" needs one element name");
    }
    if (!m_netlist.load.empty()) return fault(file_line, "the load is named twice");
    m_netlist.load = name;
    m_netlist.load_line = file_line;
    return std::nullopt;
  }

  // Dispatches on the first letter alone, so "Rload" is a resistor and "Vin" a voltage source
  // whatever follows the letter.
  std::optional<RunFileFailure> statement(const Statement& s) {
    const std::string word = lowered(s.tokens.front().text);
    if (word.front() == '.') return command(s, word);
    switch (word.front()) {
      case 'r':
        return passive(s, ElementKind::kResistor);
      case 'l':
        return passive(s, ElementKind::kInductor);
      case 'c':
        return passive(s, ElementKind::kCapacitor);
      case 'v':
        return source(s, ElementKind::kVoltageSource);
      case 'i':
        return source(s, ElementKind::kCurrentSource);
      default:
        break;
    }
    for (const UnsupportedKind& kind : kUnsupported) {
      if (kind.letter == word.front()) {
        return fault(s.file_line,
                     s.tokens.front().text + ": " + std::string(kind.what) + " are not supported");
      }
    }
    return fault(s.file_line, s.tokens.front().text + ": not an element this netlist reader knows");
  }

  std::optional<RunFileFailure> bad_value(const Token& t, const SpiceValueRead& read) {
    return fault(t.file_line,
                 "bad value \"" + t.text + "\" at column " + std::to_string(t.column + read.bad_offset));
  }

  // The node a word names, added when it is new.
  std::variant<int, RunFileFailure> node(const Token& t) {
    const std::string name = lowered(t.text);
    // The reference node has index 0 under both spellings and is not stored in nodes, so it does
    // not count towards the limit.
    if (name == "0" || name == "gnd") return 0;
    const auto found = m_node_index.find(name);
    if (found != m_node_index.end()) return found->second;
    if (m_netlist.nodes.size() == kMaxNetlistNodes) {
      return fault(t.file_line,
                   "more than " + std::to_string(kMaxNetlistNodes) + " nodes (besides the reference node 0)");
    }
    m_netlist.nodes.push_back(name);
    // Taken after the push, so indices start at 1 and node n is nodes[n - 1]; 0 stays free for the
    // reference node.
    const int index = static_cast<int>(m_netlist.nodes.size());
    m_node_index.emplace(name, index);
    return index;
  }

  // The name and the two nodes of an element line, checked.
  std::optional<RunFileFailure> element_start(const Statement& s, NetlistElement& e) {
    const std::string key = lowered(s.tokens.front().text);
    if (key.size() < 2)
      return fault(s.file_line, s.tokens.front().text + ": an element needs a name after its letter");
    // The key is the lowered name, so "R1" and "r1" clash.
    if (const auto seen = m_element_index.find(key); seen != m_element_index.end()) {
      return fault(s.file_line, s.tokens.front().text + " is defined twice (first at line " +
                                    std::to_string(m_netlist.elements[seen->second].file_line) + ")");
    }
    if (m_netlist.elements.size() == kMaxNetlistElements) {
      return fault(s.file_line, "more than " + std::to_string(kMaxNetlistElements) + " elements");
    }
    if (s.tokens.size() < 3) return fault(s.file_line, s.tokens.front().text + " needs two nodes");
    e.name = s.tokens.front().text;
    e.file_line = s.file_line;
    // node() numbers new names as it meets them, so the order of these two calls and of the
    // element lines fixes the node numbering.
    auto a = node(s.tokens[1]);
    if (auto* f = std::get_if<RunFileFailure>(&a)) return *f;
    auto b = node(s.tokens[2]);
    if (auto* f = std::get_if<RunFileFailure>(&b)) return *f;
    e.first = std::get<int>(a);
    e.second = std::get<int>(b);
    return std::nullopt;
  }

  // The index is recorded before the push, while elements.size() is still the place the new
  // element will take. The name has to be read before e is moved.
  void add(NetlistElement e) {
    m_element_index.emplace(lowered(e.name), m_netlist.elements.size());
    m_netlist.elements.push_back(std::move(e));
  }

  std::optional<RunFileFailure> extra(const Statement& s, std::size_t at, std::string_view what) {
    return fault(s.tokens[at].file_line, s.tokens.front().text + ": \"" + s.tokens[at].text +
                                             "\" is not supported on " + std::string(what) + " line");
  }

  // Expects exactly four words: name, two nodes and value. The value is read before extra words
  // are looked for, so a bad value is reported first. The element is added only when all checks
  // have passed.
  std::optional<RunFileFailure> passive(const Statement& s, ElementKind kind) {
    NetlistElement e;
    e.kind = kind;
    if (auto f = element_start(s, e)) return f;
    if (s.tokens.size() < 4) return fault(s.file_line, e.name + " needs a value after its nodes");
    const SpiceValueRead read = read_spice_value(s.tokens[3].text);
    if (!read.value) return bad_value(s.tokens[3], read);
    if (s.tokens.size() > 4) {
      const std::string_view what = kind == ElementKind::kResistor   ? "a resistor"
                                    : kind == ElementKind::kInductor ? "an inductor"
                                                                     : "a capacitor";
      return extra(s, 4, what);
    }
    e.value = *read.value;
    add(std::move(e));
    return std::nullopt;
  }

  // Looks at the first character alone, to tell an optional number that was left out from one that
  // is there. read_spice_value judges the whole word, so a malformed number is reported as a bad
  // value, not as an extra word.
  static bool looks_like_number(std::string_view w) {
    return !w.empty() && ((w[0] >= '0' && w[0] <= '9') || w[0] == '.' || w[0] == '-' || w[0] == '+');
  }

  // V and I: [DC] [v] [AC [mag [phase]]].
  std::optional<RunFileFailure> source(const Statement& s, ElementKind kind) {
    NetlistElement e;
    e.kind = kind;
    if (auto f = element_start(s, e)) return f;
    const std::string_view what = "a source";
    // Walks over the optional parts in their fixed order; an absent part leaves it where it is.
    // "V1 1 0 DC 5 AC 2 90" has eight words: i goes from 3 to 5 over the DC part and to 8 over the
    // AC part. With AC written before DC, the word DC is left over and refused.
    std::size_t i = 3;
    const auto value_at = [&](std::size_t at) { return read_spice_value(s.tokens[at].text); };
    if (i < s.tokens.size() && lowered(s.tokens[i].text) == "dc") {
      ++i;
      // After the word DC the number is no longer optional; without this test "V1 1 0 DC AC 1"
      // would pass with no DC value.
      if (i == s.tokens.size() || !looks_like_number(s.tokens[i].text)) {
        return fault(s.file_line, e.name + ": DC needs a value");
      }
    }
    if (i < s.tokens.size() && looks_like_number(s.tokens[i].text)) {
      const SpiceValueRead read = value_at(i);
      if (!read.value) return bad_value(s.tokens[i], read);
      e.dc = *read.value;
      ++i;
    }
    if (i < s.tokens.size() && lowered(s.tokens[i].text) == "ac") {
      ++i;
      double magnitude = 1.0;
      double phase = 0.0;
      if (i < s.tokens.size() && looks_like_number(s.tokens[i].text)) {
        const SpiceValueRead read = value_at(i);
        if (!read.value) return bad_value(s.tokens[i], read);
        magnitude = *read.value;
        ++i;
        if (i < s.tokens.size() && looks_like_number(s.tokens[i].text)) {
          const SpiceValueRead p = value_at(i);
          if (!p.value) return bad_value(s.tokens[i], p);
          phase = *p.value;
          ++i;
        }
      }
      e.ac = std::polar(magnitude, phase * std::acos(-1.0) / 180.0);
    }
    if (i < s.tokens.size()) return extra(s, i, what);
    add(std::move(e));
    return std::nullopt;
  }

  std::optional<RunFileFailure> command(const Statement& s, const std::string& word) {
    if (word == ".op") {
      if (s.tokens.size() > 1) return fault(s.file_line, ".op takes nothing after it");
      return set_analysis(s, Analysis::kOperatingPoint);
    }
    if (word == ".ac") return ac(s);
    if (word == ".print") return print(s);
    return fault(s.file_line, "the command " + s.tokens.front().text + " is not supported");
  }

  // .op and .ac share this one slot, so a second analysis of either kind is refused.
  std::optional<RunFileFailure> set_analysis(const Statement& s, Analysis analysis) {
    if (m_netlist.analysis != Analysis::kNone) {
      return fault(s.file_line, "a second analysis (one .op or one .ac is read)");
    }
    m_netlist.analysis = analysis;
    return std::nullopt;
  }

  std::optional<RunFileFailure> ac(const Statement& s) {
    if (s.tokens.size() != 5) {
      return fault(s.file_line, ".ac needs lin, dec or oct, the number of points, fstart and fstop");
    }
    const std::string type = lowered(s.tokens[1].text);
    AcSweep sweep;
    if (type == "lin") {
      sweep.kind = SweepKind::kLinear;
    } else if (type == "dec") {
      sweep.kind = SweepKind::kDecade;
    } else if (type == "oct") {
      sweep.kind = SweepKind::kOctave;
    } else {
      return fault(s.file_line, ".ac " + s.tokens[1].text + ": the sweep is lin, dec or oct");
    }
    std::array<double, 3> values{};
    for (std::size_t k = 0; k < 3; ++k) {
      const SpiceValueRead read = read_spice_value(s.tokens[k + 2].text);
      if (!read.value) return bad_value(s.tokens[k + 2], read);
      values[k] = *read.value;
    }
    // Tested as a double before the cast, so the conversion to int stays in range and 2.5 is
    // refused instead of cut to 2.
    if (values[0] < 1 || values[0] != std::floor(values[0]) || values[0] > kMaxSweepPoints) {
      return fault(s.file_line, ".ac: the number of points is a whole number from 1 to " +
                                    std::to_string(kMaxSweepPoints));
    }
    sweep.points = static_cast<int>(values[0]);
    sweep.start = values[1];
    sweep.stop = values[2];
    const bool logarithmic = sweep.kind != SweepKind::kLinear;
    // A sweep by decades or octaves multiplies its way up and cannot leave 0, so only a linear one
    // may start there. Equal fstart and fstop are allowed; netlist_from_branch_lines writes its
    // single point that way.
    if (sweep.start < 0 || (logarithmic && sweep.start <= 0) || sweep.stop < sweep.start) {
      return fault(s.file_line, logarithmic ? ".ac: the frequencies need 0 < fstart <= fstop"
                                            : ".ac: the frequencies need 0 <= fstart <= fstop");
    }
    m_netlist.sweep = sweep;
    return set_analysis(s, Analysis::kAc);
  }

  std::optional<RunFileFailure> print(const Statement& s) {
    if (s.tokens.size() < 2 || lowered(s.tokens[1].text) != "ac") {
      return fault(s.file_line, "only .print ac is supported");
    }
    // The items, blanks inside their brackets allowed: "v(a, b)".
    std::string rest;
    // The words are joined again because an item may have been split at a blank: "v(a, b)" arrives
    // as "v(a," and "b)".
    for (std::size_t k = 2; k < s.tokens.size(); ++k) rest += s.tokens[k].text + " ";
    std::size_t i = 0;
    while (i < rest.size()) {
      while (i < rest.size() && rest[i] == ' ') ++i;
      if (i == rest.size()) break;
      const std::size_t open = rest.find('(', i);
      const std::size_t close = rest.find(')', i);
      // An item is a name directly followed by its brackets. In "x v(1)" the blank at index 1
      // comes before the bracket at 3, so "x" has no brackets of its own and is quoted in the
      // fault.
      if (open == std::string::npos || close == std::string::npos || close < open ||
          rest.find(' ', i) < open) {
        const std::size_t end = std::min(rest.find(' ', i), rest.size());
        return fault(s.file_line, ".print ac: \"" + rest.substr(i, end - i) +
                                      "\" is not one of v vm vp vdb vr vi (node) or i(element)");
      }
      PendingPrint p;
      p.function = lowered(rest.substr(i, open - i));
      std::string inside = rest.substr(open + 1, close - open - 1);
      // Without a comma substr(0, npos) takes everything inside the brackets and second stays
      // empty, which resolve() reads as a single name.
      const std::size_t comma = inside.find(',');
      p.first = lowered(text::trim(inside.substr(0, comma)));
      if (comma != std::string::npos) p.second = lowered(text::trim(inside.substr(comma + 1)));
      p.file_line = s.file_line;
      m_prints.push_back(std::move(p));
      i = close + 1;
    }
    if (m_prints.empty()) return fault(s.file_line, ".print ac names nothing to print");
    return std::nullopt;
  }

  // An item kept by name until finish(), since a .print line may stand above the elements it
  // refers to. file_line lets a fault found that late still point at the .print line.
  struct PendingPrint {
    std::string function;
    std::string first;
    std::string second;
    int file_line = 0;
  };

  // Unlike node(), this adds nothing: a misspelt name in .print must become a fault, not a new
  // node without elements.
  std::optional<int> existing_node(const std::string& name) const {
    if (name == "0" || name == "gnd") return 0;
    const auto found = m_node_index.find(name);
    if (found == m_node_index.end()) return std::nullopt;
    return found->second;
  }

  std::optional<RunFileFailure> resolve(const PendingPrint& p) {
    PrintItem item;
    // Rebuilt from the lowered parts without blanks, so "V( A , B )" is labelled "v(a,b)".
    // netlist_text writes the label back after .print ac, so it must stay in a form print() can
    // read.
    item.label = p.function + "(" + p.first + (p.second.empty() ? "" : "," + p.second) + ")";
    if (p.function == "i") {
      const auto found = m_element_index.find(p.first);
      if (found == m_element_index.end() || !p.second.empty()) {
        return fault(p.file_line, ".print ac: " + item.label + " names no element");
      }
      item.kind = PrintKind::kCurrent;
      item.element = static_cast<int>(found->second);
      m_netlist.prints.push_back(std::move(item));
      return std::nullopt;
    }
    static const std::map<std::string, PrintKind> kKinds = {
        {"v", PrintKind::kVoltage},   {"vm", PrintKind::kMagnitude}, {"vp", PrintKind::kPhase},
        {"vdb", PrintKind::kDecibel}, {"vr", PrintKind::kReal},      {"vi", PrintKind::kImaginary}};
    const auto kind = kKinds.find(p.function);
    if (kind == kKinds.end()) {
      return fault(p.file_line, ".print ac: " + item.label + " is not supported");
    }
    item.kind = kind->second;
    const auto a = existing_node(p.first);
    // A single node is measured against the reference node, index 0, so v(a) gives the same pair
    // of nodes as v(a,0).
    const auto b = p.second.empty() ? std::optional<int>(0) : existing_node(p.second);
    // Tests whether the optionals hold an index at all; a held 0 is the reference node and counts
    // as found.
    if (!a || !b) return fault(p.file_line, ".print ac: " + item.label + " names no node of the netlist");
    item.node = *a;
    item.other = *b;
    m_netlist.prints.push_back(std::move(item));
    return std::nullopt;
  }

  NetlistRead finish() {
    if (m_netlist.elements.empty()) return fault(m_end_line, "the netlist has no elements");
    if (m_netlist.analysis == Analysis::kNone) {
      return fault(m_end_line, "the netlist asks for no analysis (.op or .ac)");
    }
    for (const PendingPrint& p : m_prints) {
      if (auto f = resolve(p)) return *f;
    }
    if (!m_netlist.load.empty()) {
      // Checked this late because the load comment may stand above the element it names.
      const auto found = m_element_index.find(m_netlist.load);
      if (found == m_element_index.end()) {
        return fault(m_netlist.load_line, "the load " + m_netlist.load + " is no element of the netlist");
      }
    }
    // A plain return would copy a member, so the move is spelled out; m_netlist is not used again.
    return std::move(m_netlist);
  }

  Netlist m_netlist;
  std::map<std::string, int> m_node_index;
  std::map<std::string, std::size_t> m_element_index;
  std::vector<PendingPrint> m_prints;
  int m_end_line = 1;
};

}  // namespace

NetlistRead read_netlist(std::span<const RunFileLine> lines) { return Reader().read(lines); }

// The last dot must come after the last slash, so a dot in a directory name does not count: in
// "runs.cir/data" the dot at 4 lies before the slash at 8 and the answer is false.
bool is_netlist_name(std::string_view file_name) {
  const auto slash = file_name.rfind('/');
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
  const std::string ext = lowered(file_name.substr(dot + 1));
  return ext == "cir" || ext == "net" || ext == "sp" || ext == "spice";
}

}  // namespace jcalc::package::circuits
