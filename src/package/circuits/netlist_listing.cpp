/*
 * Turns solved values into output: a report for one frequency, or a table for a sweep that is then
 * written as report lines or CSV. Powers and impedances are computed in double, and the values
 * shown pass through a guard that stores them in single precision. Its failure is examined once at
 * the end, and an error then replaces the whole result. For a sweep, the builder's constructor
 * fixes the columns, one add per frequency appends a row and a point to each plot series, and take
 * hands the table over last.
 */
#include "package/circuits/netlist_listing.h"

#include <charconv>
#include <cmath>

#include "package/circuits/solve_steady_state.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using Complex = std::complex<double>;
using expr::ComplexValue;

constexpr int kValueMode = 7;
constexpr int kTableWidth = 14;

// Single-precision values, as the rest of the package shows them; a value
// beyond float's range is the failure of the computation.
class Rounding {
 public:
  // Rounding goes on after a failure; the caller asks failed() once, when all values have been
  // through.
  ComplexValue operator()(Complex v) {
    return ComplexValue{m_guard.store(v.real(), " =  "), m_guard.store(v.imag(), " =  ")};
  }
  float real(double v) { return m_guard.store(v, " =  "); }
  bool failed() const { return m_guard.failed(); }
  ProgramError error() const { return m_guard.error(); }

 private:
  ArithmeticGuard m_guard;
};

// Current sources are left out of the branch lists, since they are numbered and listed apart.
bool is_branch(const NetlistElement& e) { return e.kind != ElementKind::kCurrentSource; }

// Collects the report from UTF-8 text, converting each line and label on the way in. Closing a
// section ends the current row of results before adding a blank line.
class Listing {
 public:
  explicit Listing(int digits) : m_digits(digits) {}
  void line(std::string_view utf8) { m_report.add_line(text::cp(utf8)); }
  void value(std::string_view label_utf8, ComplexValue v) {
    m_report.add_result(text::cp(label_utf8), v, "", m_digits, kValueMode);
  }
  void end_section() {
    m_report.end_row();
    m_report.add_line("");
  }
  Report& report() { return m_report; }

 private:
  int m_digits;
  Report m_report;
};

}  // namespace

Outcome<Report> netlist_listing(const Netlist& netlist, const NetlistSolution& solution, int load,
                                const std::optional<TwoTerminalNetwork>& network, int digits) {
  Rounding round;
  Listing out(digits);
  out.line(text::tr(" Elektriskās ķēdes aprēķins "));
  out.line(" " + netlist.title);
  for (const std::string& line : netlist.element_lines) out.line(" " + line);
  out.end_section();

  // Starts at 1 because potential 0 is the reference; the name of node i is at i - 1.
  for (std::size_t i = 1; i < solution.potentials.size(); ++i) {
    out.value(" F" + std::to_string(i) + "(" + netlist.nodes[i - 1] + ")=", round(solution.potentials[i]));
  }
  out.end_section();

  // Branch numbers k and source numbers m, in netlist order.
  std::vector<int> number(netlist.elements.size());
  int branches = 0;
  int sources = 0;
  for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
    // Two counters run side by side: a voltage source, a current source and a resistor, in that
    // order, get the numbers 1, 1 and 2.
    number[k] = is_branch(netlist.elements[k]) ? ++branches : ++sources;
  }
  const auto label = [&](std::string_view what, std::size_t k) {
    return std::string(what) + std::to_string(number[k]) + "(" + netlist.elements[k].name + ")=";
  };
  // Calls value_of exactly once for each branch, in netlist order. The Sz pass below relies on
  // this to add up the balance as a side effect.
  const auto each_branch = [&](std::string_view what, auto value_of) {
    for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
      if (is_branch(netlist.elements[k])) out.value(label(what, k), round(value_of(k)));
    }
    out.end_section();
  };
  each_branch(" I", [&](std::size_t k) { return solution.currents[k]; });
  each_branch(" U", [&](std::size_t k) { return solution.voltages[k]; });
  Complex balance;
  // With U = 3+4j and I = 1+1j, Sz = (3+4j)(1-1j) = 7+1j. Ideal branches have U = 0 and add
  // nothing. The sum is kept in double, so it can differ slightly from the sum of the rounded
  // values shown.
  each_branch(" Sz", [&](std::size_t k) {
    const Complex s = solution.voltages[k] * std::conj(solution.currents[k]);
    balance += s;
    return s;
  });
  bool any_emf = false;
  for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
    // A zero EMF covers R, L and C as well as a voltage source set to 0, so the section is closed
    // only if something was listed.
    if (!is_branch(netlist.elements[k]) || solution.emfs[k] == Complex{}) continue;
    out.value(label(" Se", k), round(solution.emfs[k] * std::conj(solution.currents[k])));
    any_emf = true;
  }
  if (any_emf) out.end_section();
  if (sources > 0) {
    for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
      const NetlistElement& e = netlist.elements[k];
      if (is_branch(e)) continue;
      // Taken from n+ to n- through the source, so power delivered to the circuit is positive: 2 A
      // driven into an n- at 10 V, with n+ at the reference, gives 20.
      const Complex across = solution.potentials[static_cast<std::size_t>(e.second)] -
                             solution.potentials[static_cast<std::size_t>(e.first)];
      out.value(label(" Sj", k), round(across * std::conj(solution.currents[k])));
    }
    out.end_section();
  }
  // The balance is complete only after the Sz pass, so this must come later.
  out.value(text::tr(" Jaudu bilance = "), round(balance));
  out.end_section();

  if (network && load >= 0) {
    // As the branch-line program: no results when Ut or I(load) is exactly
    // 0, or when Zin comes out as 0.
    SteadyState state;
    state.load_impedance = round(network->load_impedance);
    state.open_voltage = round(network->open_voltage);
    const ComplexValue current = round(network->load_current);
    const auto zero = [](ComplexValue v) { return v.re == 0.0f && v.im == 0.0f; };
    // The tests look at the rounded values, while Zin is computed from the unrounded ones.
    if (!zero(state.open_voltage) && !zero(current)) {
      // For example, an open voltage of 10 and a load current of 1 through a load of 5 ohm give
      // Zin = 10 / 1 - 5 = 5, and a short-circuit current of 10 / 5 = 2.
      const Complex zin = network->open_voltage / network->load_current - network->load_impedance;
      state.input_impedance = round(zin);
      if (!zero(state.input_impedance)) {
        state.short_circuit = round(network->open_voltage / zin);
        state.two_terminal = TwoTerminal::kComputed;
        const auto k = static_cast<std::size_t>(load);
        out.value(text::fill(text::tr(" Divpols:  Zsl{1}({2})="),
                             {std::to_string(number[k]), netlist.elements[k].name}),
                  state.load_impedance);
        out.value(" Zin=", state.input_impedance);
        out.value("  Ut=", state.open_voltage);
        out.value(text::tr(" Iīs="), state.short_circuit);
        out.end_section();
        Outcome<PlotCurve> curve = load_current_curve(state);
        // A curve that cannot be made leaves the listing without a plot; it is not an error of the
        // listing.
        if (curve.ok()) out.report().add_plot(std::move(curve.value()));
      }
    }
  }
  // Checked after the last rounding, so that the load network's values count too.
  if (round.failed()) return round.error();
  return std::move(out.report());
}

// Without .print items, nodes "in" and "out" give vm(in), vp(in), vm(out), vp(out). The second
// node of each item stays 0, the reference.
std::vector<PrintItem> printed_items(const Netlist& netlist) {
  if (!netlist.prints.empty()) return netlist.prints;
  std::vector<PrintItem> items;
  for (std::size_t i = 1; i <= netlist.nodes.size(); ++i) {
    for (const PrintKind kind : {PrintKind::kMagnitude, PrintKind::kPhase}) {
      PrintItem item;
      item.kind = kind;
      item.node = static_cast<int>(i);
      item.label = std::string(kind == PrintKind::kMagnitude ? "vm(" : "vp(") + netlist.nodes[i - 1] + ")";
      items.push_back(std::move(item));
    }
  }
  return items;
}

namespace {

// The complex quantity behind a printed item and its name.
std::string quantity_name(const Netlist& netlist, const PrintItem& item) {
  if (item.kind == PrintKind::kCurrent) {
    std::string name = netlist.elements[static_cast<std::size_t>(item.element)].name;
    // Element names are kept as written, so they are lowered here to match the node names: "R1"
    // gives "i(r1)". Only A to Z change, whatever the locale.
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return "i(" + name + ")";
  }
  // The kind of item is left out on purpose: vm(out) and vp(out) both give "v(out)", which lets
  // the table share one series between them.
  return "v(" + netlist.node_name(item.node) + (item.other != 0 ? "," + netlist.node_name(item.other) : "") +
         ")";
}

Complex quantity(const PrintItem& item, const NetlistSolution& s) {
  if (item.kind == PrintKind::kCurrent) return s.currents[static_cast<std::size_t>(item.element)];
  // The reference potential is 0, so an item with one node needs no case of its own.
  return s.potentials[static_cast<std::size_t>(item.node)] -
         s.potentials[static_cast<std::size_t>(item.other)];
}

}  // namespace

// The heads are pushed in item order, two for a complex item and one for the others. The rows
// built in add must push their values in the same pattern, or the columns shift against their
// heads.
SweepTableBuilder::SweepTableBuilder(const Netlist& netlist) : m_items(printed_items(netlist)) {
  m_table.heads.push_back("f");
  for (std::size_t index = 0; index < m_items.size(); ++index) {
    const PrintItem& item = m_items[index];
    const std::string name = quantity_name(netlist, item);
    if (item.kind == PrintKind::kVoltage || item.kind == PrintKind::kCurrent) {
      m_table.heads.push_back("re(" + name + ")");
      m_table.heads.push_back("im(" + name + ")");
    } else {
      m_table.heads.push_back(item.label);
    }
    bool seen = false;
    for (const BodeSeries& s : m_table.series) seen = seen || s.label == name;
    if (!seen) {
      m_table.series.push_back(BodeSeries{name, {}});
      // Kept parallel to the series: entry k is the first item that showed the quantity of series
      // k.
      m_series_item.push_back(index);
    }
  }
}

void SweepTableBuilder::add(const NetlistSolution& point) {
  const double degrees = 180.0 / std::acos(-1.0);
  const auto real = [this](double v) { return m_guard.store(v, " =  "); };
  // The frequency comes first, under the head "f".
  std::vector<float> row{real(point.frequency)};
  for (const PrintItem& item : m_items) {
    const Complex v = quantity(item, point);
    switch (item.kind) {
      case PrintKind::kVoltage:
      case PrintKind::kCurrent:
        row.push_back(real(v.real()));
        row.push_back(real(v.imag()));
        break;
      case PrintKind::kMagnitude:
        row.push_back(real(std::abs(v)));
        break;
      case PrintKind::kPhase:
        // The angle lies between -180 and 180 degrees and is not unwrapped from one frequency to
        // the next.
        row.push_back(real(std::arg(v) * degrees));
        break;
      case PrintKind::kDecibel:
        // Relative to 1: a magnitude of 10 gives 20 dB, 0.1 gives -20 dB.
        row.push_back(real(20.0 * std::log10(std::abs(v))));
        break;
      case PrintKind::kReal:
        row.push_back(real(v.real()));
        break;
      case PrintKind::kImaginary:
        row.push_back(real(v.imag()));
        break;
    }
  }
  m_table.rows.push_back(std::move(row));
  for (std::size_t k = 0; k < m_table.series.size(); ++k) {
    // Items of the same name have the same complex value, so the first one stands for them all.
    const Complex v = quantity(m_items[m_series_item[k]], point);
    m_table.series[k].values.emplace_back(real(v.real()), real(v.imag()));
  }
}

// One failed value at any frequency rejects the whole table. The table is moved out, so take is
// the last call on a builder.
Outcome<SweepTable> SweepTableBuilder::take() {
  if (m_guard.failed()) return m_guard.error();
  return std::move(m_table);
}

Outcome<SweepTable> sweep_table(const Netlist& netlist, const std::vector<NetlistSolution>& points) {
  SweepTableBuilder builder(netlist);
  for (const NetlistSolution& point : points) builder.add(point);
  return builder.take();
}

void add_sweep_table(Report& report, const SweepTable& table, int digits) {
  std::string head;
  for (const std::string& h : table.heads) {
    // Heads are right-aligned over the values: "vm(out)" gets 7 spaces before it. A head of 14
    // characters or more still gets one space, which pushes the later heads to the right.
    head +=
        std::string(static_cast<std::size_t>(std::max(1, kTableWidth - static_cast<int>(h.size()))), ' ') + h;
  }
  report.add_line(text::cp(head));
  for (const std::vector<float>& row : table.rows) {
    std::string text;
    for (const float v : row) text += general_field(v, kTableWidth, digits);
    report.add_line(text);
  }
}

std::string sweep_csv(const SweepTable& table) {
  std::string out;
  for (std::size_t i = 0; i < table.heads.size(); ++i) {
    const std::string& h = table.heads[i];
    if (i > 0) out += ',';
    // A head such as re(v(in,out)) holds a comma and is quoted, so that it stays one CSV field.
    out += h.find(',') == std::string::npos ? h : "\"" + h + "\"";
  }
  out += '\n';
  for (const std::vector<float>& row : table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      char text[32];
      // Nine significant digits are enough to read a float back exactly, and to_chars writes a
      // decimal point in every locale. It adds no terminating zero, so the text is taken up to
      // r.ptr.
      const auto r =
          std::to_chars(text, text + sizeof text, static_cast<double>(row[i]), std::chars_format::general, 9);
      if (i > 0) out += ',';
      out.append(text, r.ptr);
    }
    out += '\n';
  }
  return out;
}

}  // namespace jcalc::package::circuits
