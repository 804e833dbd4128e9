#pragma once
// What the two circuit programs keep of their forms between uses of the
// package, for the whole run: the steady-state program's five-item count form
// and the counts it last accepted (a re-entry after an input error asks for
// none), the transient program's two-item count form with its counts, and
// its sources form "AVOTI" with the line it opens on next (the line of the
// last error or of the last ENTER). The form lines are code page text; they
// start as their labels and blanks. Nothing here draws.

#include <array>
#include <optional>
#include <string>

#include "package/circuits/sources_form.h"
#include "package/circuits/steady_circuit.h"

namespace jcalc::package {

inline constexpr int kSteadyFormItems = 5;
inline constexpr int kTransientFormItems = 2;

struct SteadyForms {
  SteadyForms();
  std::array<std::string, kSteadyFormItems> lines;  // 30 characters each
  circuits::SteadyCounts counts;                    // as last accepted
};

struct TransientForms {
  TransientForms();
  std::array<std::string, kTransientFormItems> lines;  // 30 characters each
  int branches = 0;                                    // as last accepted
  int nodes = 0;
  // The sources form as last shown; none before the first use.
  std::optional<circuits::SourcesForm> sources;
  int sources_line = circuits::kBranchLine;
};

struct CircuitForms {
  SteadyForms steady;
  TransientForms transient;
};

}  // namespace jcalc::package
