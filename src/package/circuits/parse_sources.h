#pragma once
// ParseSources: the sources form read into the computed branch kc, the
// source images, the time axis and the initial conditions.
//
// The order of reading: kc (line 1); τ, t0 (τ when absent) and a third value
// (line 7), since the sinusoids need τ; the source branches (line 2), whose
// number ns is the number of sources; then the sources' values in source
// order: the values of line 3 (DC), one per source, then the triples of
// line 4 (sinusoids), then line 5 (one source in operator form); t_max
// (line 6); the initial conditions (the lines from 9 on; blank reads as 0).
//
// An error names the form line and the column to put the cursor on; the
// screen shows the form again on that line, `jcalc run` writes the message,
// a short reason of its own. Refused: a value beyond the ns-th source (on
// its line), more than 16 sources, a listed source that receives no value,
// a period of 0, a comma in line 3, and any text that is not a number where
// one is read.

#include <array>

#include "package/circuits/source_image.h"
#include "package/circuits/sources_form.h"
#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"

namespace jcalc::package::circuits {

struct SourcesInput {
  int kc = 0;
  int count = 0;  // ns
  std::array<SourceImage, kMaxSources> sources{};
  float t_max = 0.0f;
  float tau = 0.0f;  // t_nob
  float t0 = 0.0f;   // t_sak
  float third = 0.0f;
  // The initial conditions per branch (index k - 1); 0 where the branch has
  // no capacitor or inductor.
  std::array<float, kMaxTransientBranches> uc0{};
  std::array<float, kMaxTransientBranches> il0{};
};

Outcome<SourcesInput> parse_sources(const SourcesForm& form, const TransientCircuit& circuit);

// Clears every Q_k and stored uC(0), then sets them from the initial
// conditions: a capacitor voltage that is not 0 makes Q_k = [-uC(0)] (and is
// stored), an inductor current that is not 0 puts L iL(0) at p¹.
void apply_initial_conditions(TransientCircuit& circuit, const SourcesInput& input);

}  // namespace jcalc::package::circuits
