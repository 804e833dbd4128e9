#pragma once
// The transient program's computations behind its four actions, chosen by
// the sources-form line the user pressed ENTER on:
// - the transient of branch kc (any line but 3 to 6 and 8): the image
//   i_kc = F1/F2 (BranchImage), its expansion, i(0) = Σ Re A_k and
//   i'(0) = Σ Re(A_k p_k), and the curves i, uR, uL, uC of the branch;
// - the source plots (lines 3, 4, 5): the time function of each branch's
//   combined EMF;
// - carrying the state over (line 6): the capacitor voltages and inductor
//   currents at t_max, written from column 32 of their form lines;
// - the forced mode (line 8): the forced component from the source poles.
//
// Curves have 101 points over t0..t_max and are functions of t - τ. The
// capacitor voltage is uC(0) + (1/C)(b + Σ (A_k/p_k) e^(p_k (t - τ))), with
// b = F1(0)/F2(0); where F2 has a (simple) root at 0, b is the residue of
// F1/(p F2) at 0 and that root's term is A_0 (t - τ), the integral of its
// constant, so the formula stays finite.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "package/circuits/branch_image.h"
#include "package/circuits/characteristic.h"
#include "package/circuits/forced_coefficients.h"
#include "package/circuits/inverse_transform.h"
#include "package/circuits/parse_sources.h"
#include "package/circuits/right_hand_sides.h"
#include "package/circuits/sources_form.h"
#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"
#include "package/core/report.h"
#include "text/catalogue.h"

namespace jcalc::package::circuits {

inline constexpr int kCurvePoints = 101;

enum class TransientAction { kTransient, kSourcePlots, kCarryOver, kForced };

// The action of the form line ENTER was pressed on.
TransientAction action_for_line(int line);

struct TimeAxis {
  float t0 = 0.0f;
  float t_max = 0.0f;
  float tau = 0.0f;
};

struct TransientResult {
  int kc = 0;
  BranchImage image;  // F1 and F2 as listed
  TimeFunction time;  // roots, coefficients, and the image after dividing by p
  float i0 = 0.0f;    // Σ Re A_k
  float di0 = 0.0f;   // Σ Re (A_k p_k)
};

// The image of the current of branch kc and its expansion (the right-hand
// sides are built from the circuit's Q_k and the sources).
Outcome<TransientResult> branch_current(const TransientCircuit& circuit, const Characteristic& ch,
                                        const SourcesInput& sources, int kc,
                                        CancellationOrder order = CancellationOrder::kTransient);

// i, then uR (R != 0), uL (L != 0), uC (a capacitor) of branch kc, labelled
// " i1(t)", " uR1(t)", ...; t accumulated from t0 in steps of (t_max - t0)/100.
Outcome<std::vector<PlotCurve>> transient_curves(const TransientCircuit& circuit,
                                                 const TransientResult& result, TimeAxis axis);

// e_b(t) of every branch b holding sources, labelled " e" + b + "(t)", at
// t = t0 + (i - 1)(t_max - t0)/100.
Outcome<std::vector<PlotCurve>> source_curves(const SourcesInput& sources, TimeAxis axis);

struct CarriedValue {
  int form_line = 0;
  float value = 0.0f;
};

// The value at t_max of every initial-condition line's quantity, each branch
// current computed with the carry-over cancellation order.
Outcome<std::vector<CarriedValue>> carry_over(const TransientCircuit& circuit, const Characteristic& ch,
                                              const SourcesInput& sources, const SourcesForm& form);

// Writes the values from column 32 (13 characters, the general format with
// the digits setting, fewer digits where the value would not fit).
void write_end_values(SourcesForm& form, std::span<const CarriedValue> values, int digits);

// The forced-mode coefficients of branch kc.
Outcome<ForcedResult> forced_mode(const TransientCircuit& circuit, const Characteristic& ch,
                                  const SourcesInput& sources, int kc);

// The forced curves' labels (UTF-8), {1} the branch: " i1uz(t)" ...
// TRANSLATORS: width: any (a curve's label: the plot and the curve table place it by its own length)
inline constexpr std::string_view kForcedCurrent = text::tr_mark(" i{1}uz(t)");
// TRANSLATORS: width: any (a curve's label: the plot and the curve table place it by its own length)
inline constexpr std::string_view kForcedResistorVoltage = text::tr_mark(" uR{1}uz(t)");
// TRANSLATORS: width: any (a curve's label: the plot and the curve table place it by its own length)
inline constexpr std::string_view kForcedInductorVoltage = text::tr_mark(" uL{1}uz(t)");
// TRANSLATORS: width: any (a curve's label: the plot and the curve table place it by its own length)
inline constexpr std::string_view kForcedCapacitorVoltage = text::tr_mark(" uC{1}uz(t)");

// One of those labels for branch k (index text), in the current language.
inline std::string forced_label(std::string_view pattern, std::string_view branch) {
  return text::fill(text::tr(pattern), {branch});
}

// The forced curves i, uR, uL and uC of branch kc with those labels (empty
// when there are no coefficients).
Outcome<std::vector<PlotCurve>> forced_curves(const TransientCircuit& circuit, int kc,
                                              const ForcedResult& forced, TimeAxis axis);

}  // namespace jcalc::package::circuits
