#pragma once
// What the engineering package keeps between its uses for the whole run: each
// program's typed text (InputText, lines of 72 bytes), which programs have been
// entered (VisitedFlags), whether a program is being re-entered after an input
// error (ReentryFlag), where the line editor puts its cursor (EditorCursor),
// the counts the count prompts took and the end time tmax that the expansion
// theorem and the trapezoid method share. It is a member of the Workbench; the
// package frame and the programs work on it, nothing here draws.
//
// A text line holds code page bytes in columns 1 to 71 and, in column 72, the
// string terminator (byte 0) of a line in use; the editable columns run from
// the program's first editable column to column 70. Programs 2 and 8 edit the
// same four lines.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "package/circuit_forms.h"

namespace jcalc::package {

inline constexpr int kTextLineBytes = 72;
inline constexpr int kTerminatorColumn = 72;
inline constexpr int kLastEditableColumn = 70;
// The columns a line shows: everything before the terminator.
inline constexpr int kShownColumns = kTerminatorColumn - 1;

using TextLine = std::array<char, kTextLineBytes>;

// The eight menu items, numbered as the menu shows them.
enum class ProgramItem : int {
  kLinearSystems = 1,
  kHarmonicAnalysis = 2,
  kPolynomialRoots = 3,
  kExpansionTheorem = 4,
  kTrapezoidMethod = 5,
  kSteadyState = 6,
  kTransient = 7,
  kPlotPoints = 8,  // " Grafiks "
};
inline constexpr int kProgramCount = 8;

constexpr int item_number(ProgramItem item) { return static_cast<int>(item); }

// The text buffers; programs 2 and 8 share one.
enum class TextBuffer : int {
  kLinear,
  kHarmonic,  // and " Grafiks "
  kRoots,
  kExpansion,
  kTrapezoid,
  kSteady,
  kTransient,
};
inline constexpr int kTextBufferCount = 7;

// One buffer's size, its first editable column and the labels its lines start
// with on first use (the rest of each line is blank).
struct TextBufferInfo {
  TextBuffer buffer;
  int lines;
  int first_editable_column;
  std::array<std::string_view, 2> first_use_labels;  // for lines 1 and 2; empty: blank
};

inline constexpr std::array<TextBufferInfo, kTextBufferCount> kTextBuffers = {{
    {TextBuffer::kLinear, 20, 1, {}},
    {TextBuffer::kHarmonic, 4, 1, {}},
    {TextBuffer::kRoots, 1, 1, {}},
    {TextBuffer::kExpansion, 2, 7, {"F1(p)=", "F2(p)="}},
    {TextBuffer::kTrapezoid, 20, 1, {}},
    {TextBuffer::kSteady, 20, 10, {}},
    {TextBuffer::kTransient, 16, 10, {}},
}};

constexpr bool buffers_in_order() {
  for (std::size_t i = 0; i < kTextBuffers.size(); ++i) {
    if (static_cast<std::size_t>(kTextBuffers[i].buffer) != i) return false;
    for (std::size_t k = 0; k < kTextBuffers[i].first_use_labels.size(); ++k) {
      const std::size_t length = kTextBuffers[i].first_use_labels[k].size();
      if (length != 0 && static_cast<int>(length) != kTextBuffers[i].first_editable_column - 1) return false;
    }
  }
  return true;
}
static_assert(buffers_in_order(),
              "one entry per buffer, in order; labels fill the columns before the editable ones");

// Which buffer each menu item edits (items 2 and 8 the same one).
inline constexpr std::array<TextBuffer, kProgramCount> kBufferOfItem = {
    TextBuffer::kLinear,    TextBuffer::kHarmonic, TextBuffer::kRoots,     TextBuffer::kExpansion,
    TextBuffer::kTrapezoid, TextBuffer::kSteady,   TextBuffer::kTransient, TextBuffer::kHarmonic,
};

constexpr TextBuffer buffer_of(ProgramItem item) {
  return kBufferOfItem[static_cast<std::size_t>(item_number(item) - 1)];
}
constexpr const TextBufferInfo& buffer_info(TextBuffer buffer) {
  return kTextBuffers[static_cast<std::size_t>(buffer)];
}
static_assert(buffer_of(ProgramItem::kPlotPoints) == buffer_of(ProgramItem::kHarmonicAnalysis));
static_assert(buffer_info(TextBuffer::kExpansion).first_editable_column == 7);

// The row and column where the line editor puts its cursor (1-based).
struct EditorCursor {
  std::int16_t row = 1;
  std::int16_t column = 1;
  friend bool operator==(const EditorCursor&, const EditorCursor&) = default;
};

inline constexpr int kMaxTextLines = 20;

class PackageState {
 public:
  PackageState();

  // The whole buffer a program edits (all its lines, used or not).
  std::span<TextLine> text(TextBuffer buffer);
  std::span<const TextLine> text(TextBuffer buffer) const;
  std::span<TextLine> text(ProgramItem item) { return text(buffer_of(item)); }
  std::span<const TextLine> text(ProgramItem item) const { return text(buffer_of(item)); }

  bool visited(ProgramItem item) const { return m_visited[index(item)] != 0; }
  void set_visited(ProgramItem item) { m_visited[index(item)] = 1; }

  // The package's start: the ReentryFlag cleared, and every buffer that no
  // program using it has entered yet filled as on first use. (A buffer shared
  // by two programs keeps what was typed for either of them.)
  void start_package();

  std::uint8_t reentry = 0;  // 1: the program is entered again after an input error
  EditorCursor cursor;
  // The counts the count prompts took last (kept for a re-entry, which asks none).
  std::int16_t equation_count = 0;
  std::int16_t trapezoid_count = 0;
  // The end time of the expansion theorem and the trapezoid method; 0 until set.
  float tmax = 0.0f;
  // The circuit programs' forms (items 6 and 7), kept as typed.
  CircuitForms circuit_forms;

 private:
  static std::size_t index(ProgramItem item) { return static_cast<std::size_t>(item_number(item) - 1); }
  void fill_first_use(TextBuffer buffer);
  // The buffer's lines, for the const and the non-const text().
  template <typename Self>
  static auto lines_of(Self& self, TextBuffer buffer)
      -> std::span<std::conditional_t<std::is_const_v<Self>, const TextLine, TextLine>>;

  std::array<TextLine, 20> m_linear{};
  std::array<TextLine, 4> m_harmonic{};
  std::array<TextLine, 1> m_roots{};
  std::array<TextLine, 2> m_expansion{};
  std::array<TextLine, 20> m_trapezoid{};
  std::array<TextLine, 20> m_steady{};
  std::array<TextLine, 16> m_transient{};
  std::array<std::uint8_t, kProgramCount> m_visited{};
};

// Puts the terminator into column 72 of each line (a fresh start of a program).
void put_terminators(std::span<TextLine> lines);

// A line's text: its bytes up to the terminator (at most 71 columns).
std::string line_text(const TextLine& line);
// The texts of the lines, as the parsers and the listings take them.
std::vector<std::string> line_texts(std::span<const TextLine> lines);

// Writes code page text into a line from column 1 (the rest blank, the
// terminator in column 72); text beyond column 71 is cut. For tests and for
// programs that prefill their lines.
void set_line_text(TextLine& line, std::string_view cp_text);

}  // namespace jcalc::package
