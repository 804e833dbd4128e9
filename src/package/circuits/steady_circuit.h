#pragma once
// The data of the steady-state program: the counts of its form, the branch
// and current-source records read from the typed lines, and the capacities
// of its fixed tables (20 branches, 20 current sources, 20 independent nodes,
// and 20 typed lines in all, the size of the program's text buffer).
//
// A branch is an impedance Z in series with an EMF E, from the node its
// current leaves to the node it enters; E acts from the first node towards
// the second. A current source drives J out of its first node into its
// second. Node 0 is the base node (potential 0).

#include <array>
#include <optional>
#include <string_view>

#include "expr/complex_value.h"
#include "package/core/input_error.h"
#include "text/catalogue.h"

namespace jcalc::package::circuits {

inline constexpr int kMaxSteadyBranches = 20;
inline constexpr int kMaxCurrentSources = 20;
inline constexpr int kMaxSteadyNodes = 20;  // independent nodes 1..n
inline constexpr int kMaxSteadyLines = 20;  // branch and source lines together

// The form's labels (UTF-8), in item order.
inline constexpr std::array<std::string_view, 5> kSteadyFormLabels = {
    text::tr_mark(" Zaru skaits "), text::tr_mark(" Mezglu skaits "), text::tr_mark(" Strāvas avotu skaits "),
    text::tr_mark(" Divpola slodzes zars "), text::tr_mark(" Pretestība ")};
// Item 5, the load impedance, is read from the 15 characters from column 14.
inline constexpr int kLoadImpedanceColumn = 14;
inline constexpr int kLoadImpedanceWidth = 15;

struct SteadyCounts {
  int branches = 0;                   // nb
  int nodes = 0;                      // N, the base node included
  int sources = 0;                    // nJ
  int load = 0;                       // kL, 0: no two-terminal network
  expr::ComplexValue load_impedance;  // Zsl
  int independent_nodes() const { return nodes - 1; }
  int lines() const { return branches + sources; }
};

struct SteadyBranch {
  int from = 0;
  int to = 0;
  expr::ComplexValue z;
  expr::ComplexValue e;
};

struct CurrentSource {
  int from = 0;
  int to = 0;
  expr::ComplexValue j;
};

struct SteadyCircuit {
  SteadyCounts counts;
  std::array<SteadyBranch, kMaxSteadyBranches> branches{};
  std::array<CurrentSource, kMaxCurrentSources> sources{};
};

// The counts refused before any table is used: branches 1..20, nodes 2..21,
// sources 0..20, at most 20 lines together, a load branch 0..nb. The error's
// line is the form item to correct (its column the value column).
std::optional<ProgramError> check_steady_counts(const SteadyCounts& counts);

}  // namespace jcalc::package::circuits
