/*
 * Computes what the transient program shows or writes back: the current of a branch, its curves,
 * the source curves, the values at the end time and the forced component. Most of it follows one
 * path: source images give right-hand sides, these give an image F1/F2, and its expansion gives
 * roots and coefficients. These become curve terms in double precision, which are sampled over the
 * time axis or evaluated at a single time. Each step hands its failure back at once, and a guard
 * watches the results as they are stored in single precision.
 */
#include "package/circuits/transient_actions.h"

#include <cmath>
#include <complex>
#include <string>

#include "expr/number_text.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using expr::ComplexValue;
using Complex = std::complex<double>;

Complex widen(ComplexValue z) { return {static_cast<double>(z.re), static_cast<double>(z.im)}; }

// value(t) = constant + ramp (t - τ) + Σ c_k e^(p_k (t - τ)).
struct CurveTerms {
  // Roots and coefficients are parallel lists and must be filled in pairs, since at() takes its
  // count from the roots alone.
  std::vector<Complex> roots;
  std::vector<Complex> coefficients;
  Complex constant = 0.0;
  Complex ramp = 0.0;

  // The argument is the time already reduced by τ, so at(0) is constant plus the sum of the
  // coefficients.
  Complex at(double delayed) const {
    Complex sum = constant + ramp * delayed;
    for (std::size_t k = 0; k < roots.size(); ++k) sum += coefficients[k] * std::exp(roots[k] * delayed);
    return sum;
  }
};

// Stops at the shorter list, so a root without a coefficient is dropped. Constant and ramp stay
// zero, and the factor scales each term.
CurveTerms exponentials(const Expansion& e, Complex factor = 1.0) {
  CurveTerms terms;
  for (std::size_t k = 0; k < e.roots.size() && k < e.coefficients.size(); ++k) {
    terms.roots.push_back(widen(e.roots[k]));
    terms.coefficients.push_back(factor * widen(e.coefficients[k]));
  }
  return terms;
}

// L p_k A_k.
CurveTerms inductor_terms(const Expansion& e, float l) {
  // Differentiating A e^(pt) brings down p, so each coefficient is multiplied by L p: L = 0.5, p =
  // -4 and A = 3 give -6. A root at 0 gives 0, as a constant current induces no voltage.
  CurveTerms terms = exponentials(e);
  for (std::size_t k = 0; k < terms.roots.size(); ++k)
    terms.coefficients[k] *= static_cast<double>(l) * terms.roots[k];
  return terms;
}

// uC(0) + (1/C) times the integral of the current from τ, as the header says.
CurveTerms capacitor_terms(const Expansion& e, const Polynomial& f1, const Polynomial& f2, float c,
                           float uc0) {
  CurveTerms terms;
  // The capacitance is a divisor here, so it must not be zero.
  const double inverse_c = 1.0 / static_cast<double>(c);
  Complex b = 0.0;
  if (f2[0] != 0.0) {
    // For a full expansion b cancels the sum of A_k/p_k at t = τ, so the voltage starts from
    // uC(0). For example F1 = 6 and F2 = p + 2 have A = 6 at p = -2; b is 3 and the integral is 3
    // - 3 e^(-2t), which is 0 at the start.
    b = f1[0] / f2[0];
  } else {
    // F2 = p G: b = (F1'(0) G(0) - F1(0) G'(0)) / G(0)².
    const Polynomial g = divided_by_p(f2);
    const double g0 = g[0];
    // With F1 = 2 + 3p and F2 = p + p², G is 1 + p and b = (3·1 - 2·1)/1 = 1. That fits the
    // integral of 2 + e^(-t), which is 2t + 1 - e^(-t): the 2t goes to the ramp and the 1 is b.
    if (g0 != 0.0) b = (f1[1] * g0 - f1[0] * g[1]) / (g0 * g0);
  }
  terms.constant = static_cast<double>(uc0) + inverse_c * b;
  for (std::size_t k = 0; k < e.roots.size() && k < e.coefficients.size(); ++k) {
    const Complex pk = widen(e.roots[k]);
    const Complex ak = widen(e.coefficients[k]);
    // A root at 0 cannot take the general form, which divides by the root. Its term is a constant
    // current, whose integral grows linearly, so it goes to the ramp. The test is exact: a root
    // merely close to 0 is still divided by.
    if (pk == 0.0) {
      terms.ramp += inverse_c * ak;
    } else {
      terms.roots.push_back(pk);
      terms.coefficients.push_back(inverse_c * ak / pk);
    }
  }
  return terms;
}

// Accumulated times add a rounded step again and again, so rounding builds up along the axis;
// computed times are worked out afresh from the point's number. The two can differ in the last
// digits.
enum class TimeSteps { kAccumulated, kComputed };

// Evaluates the terms at each of the evenly spaced points and multiplies by the factor, which lets
// a resistor voltage reuse the terms of the current. Times and values are narrowed through the
// guard, so a value that cannot be stored is reported as an error.
Outcome<PlotCurve> sample(const CurveTerms& terms, std::string_view label_utf8, TimeAxis axis,
                          TimeSteps steps, double factor = 1.0) {
  ArithmeticGuard guard;
  PlotCurve curve;
  curve.argument = 't';
  curve.label = text::cp(label_utf8);
  const double t0 = axis.t0;
  // There is one interval fewer than there are points: an axis from 0 to 0.2 has 101 points and a
  // step of 0.002.
  const float dt =
      guard.store((static_cast<double>(axis.t_max) - t0) / (kCurvePoints - 1), expr::operation::kDivide);
  float t = axis.t0;
  for (int i = 1; i <= kCurvePoints; ++i) {
    if (steps == TimeSteps::kComputed) {
      // Point 1 gives t0, and point 101 gives t0 + 100 (t_max - t0)/100, which is t_max.
      t = guard.store(t0 + (i - 1) * (static_cast<double>(axis.t_max) - t0) / (kCurvePoints - 1),
                      expr::operation::kPlus);
    }
    // Before τ this is negative, and the terms are evaluated there as they stand.
    const double delayed = static_cast<double>(t) - static_cast<double>(axis.tau);
    const Complex value = factor * terms.at(delayed);
    curve.abscissa.push_back(ComplexValue{t, 0.0f});
    curve.ordinate.push_back(
        guard.store(expr::single::Wide{value.real(), value.imag()}, expr::operation::kExp));
    if (steps == TimeSteps::kAccumulated)
      t = guard.store(static_cast<double>(t) + static_cast<double>(dt), expr::operation::kPlus);
  }
  // Asked once after the loop, so the caller gets the complete curve or an error, not part of a
  // curve.
  if (guard.failed()) return guard.error();
  return curve;
}

// Adds a sampled curve or hands back its failure.
template <typename Curves>
std::optional<ProgramError> append(Curves& curves, Outcome<PlotCurve> curve) {
  if (!curve.ok()) return curve.error();
  curves.push_back(std::move(curve.value()));
  return std::nullopt;
}

std::string index_text(int k) { return integer_field(k, 0); }

}  // namespace

TransientAction action_for_line(int line) {
  switch (line) {
    case kDcLine:
    case kSinusoidLine:
    case kOperatorLine:
      return TransientAction::kSourcePlots;
    case kTmaxLine:
      return TransientAction::kCarryOver;
    case kForcedLine:
      return TransientAction::kForced;
    default:
      return TransientAction::kTransient;
  }
}

// Builds the right-hand sides, forms the image of the branch current, inverts it, and then reads
// the two starting values off the expansion. The cancellation order is passed on to the image step
// only.
Outcome<TransientResult> branch_current(const TransientCircuit& circuit, const Characteristic& ch,
                                        const SourcesInput& sources, int kc, CancellationOrder order) {
  // The array has a fixed place for sources; only the first count entries are in use.
  const std::span<const SourceImage> images(sources.sources.data(), static_cast<std::size_t>(sources.count));
  Outcome<LoopRightHandSides> rhs = build_right_hand_sides(circuit, ch, images);
  if (!rhs.ok()) return rhs.error();
  Outcome<BranchImage> image = branch_image(circuit, ch, rhs.value(), kc, order);
  if (!image.ok()) return image.error();
  TransientResult result;
  result.kc = kc;
  result.image = image.value();
  Outcome<TimeFunction> time = inverse_transform(result.image.f1, result.image.f2);
  if (!time.ok()) return time.error();
  result.time = std::move(time.value());
  double i0 = 0.0;
  double di0 = 0.0;
  const Expansion& e = result.time.expansion;
  // At t = τ each exponential is 1, so the current is the sum of the A_k and its derivative the
  // sum of A_k p_k. Terms 3 e^(-4t) and 1 give i0 = 4 and di0 = -12. The loop counts roots, so
  // each root needs its coefficient.
  for (std::size_t k = 0; k < e.roots.size(); ++k) {
    i0 += static_cast<double>(e.coefficients[k].re);
    di0 += (widen(e.coefficients[k]) * widen(e.roots[k])).real();
  }
  ArithmeticGuard guard;
  result.i0 = guard.store(i0, expr::operation::kPlus);
  result.di0 = guard.store(di0, expr::operation::kTimes);
  if (guard.failed()) return guard.error();
  return result;
}

// The result must come from branch_current() for this same circuit, because its kc selects the
// element values. The order of the curves is fixed, but elements the branch lacks are left out, so
// a curve's position does not tell its quantity; the label does.
Outcome<std::vector<PlotCurve>> transient_curves(const TransientCircuit& circuit,
                                                 const TransientResult& result, TimeAxis axis) {
  const TransientBranch& branch = circuit.branch(result.kc);
  const Expansion& e = result.time.expansion;
  const std::string k = index_text(result.kc);
  std::vector<PlotCurve> curves;
  const CurveTerms current = exponentials(e);
  if (auto failed = append(curves, sample(current, " i" + k + "(t)", axis, TimeSteps::kAccumulated)))
    return *failed;
  if (branch.r != 0.0f) {
    if (auto failed = append(curves, sample(current, " uR" + k + "(t)", axis, TimeSteps::kAccumulated,
                                            static_cast<double>(branch.r)))) {
      return *failed;
    }
  }
  if (branch.l != 0.0f) {
    if (auto failed = append(
            curves, sample(inductor_terms(e, branch.l), " uL" + k + "(t)", axis, TimeSteps::kAccumulated))) {
      return *failed;
    }
  }
  if (branch.has_c) {
    // Takes the polynomials stored with the time function, not those of the image: they are the
    // pair left after dividing by p, to which the expansion belongs.
    const CurveTerms uc = capacitor_terms(e, result.time.f1, result.time.f2, branch.c, branch.uc0);
    if (auto failed = append(curves, sample(uc, " uC" + k + "(t)", axis, TimeSteps::kAccumulated)))
      return *failed;
  }
  return curves;
}

// Sources are combined first, so a branch with several of them gets one curve of their sum. The
// first source that cannot be inverted or sampled ends the whole call with its error.
Outcome<std::vector<PlotCurve>> source_curves(const SourcesInput& sources, TimeAxis axis) {
  const std::span<const SourceImage> images(sources.sources.data(), static_cast<std::size_t>(sources.count));
  Outcome<CombinedSources> combined = combine_sources(images);
  if (!combined.ok()) return combined.error();
  std::vector<PlotCurve> curves;
  const CombinedSources& c = combined.value();
  for (int i = 0; i < c.count; ++i) {
    const SourceImage& source = c.branches[static_cast<std::size_t>(i)];
    Outcome<TimeFunction> time = inverse_transform(source.numerator, source.denominator);
    if (!time.ok()) return time.error();
    const CurveTerms terms = exponentials(time.value().expansion);
    if (auto failed = append(
            curves, sample(terms, " e" + index_text(source.branch) + "(t)", axis, TimeSteps::kComputed))) {
      return *failed;
    }
  }
  return curves;
}

Outcome<std::vector<CarriedValue>> carry_over(const TransientCircuit& circuit, const Characteristic& ch,
                                              const SourcesInput& sources, const SourcesForm& form) {
  std::vector<CarriedValue> values;
  // The values are taken at the end of the axis, expressed in the delayed time that the curve
  // terms expect.
  const double delayed = static_cast<double>(sources.t_max) - static_cast<double>(sources.tau);
  ArithmeticGuard guard;
  int computed_branch = 0;
  TransientResult result;
  for (int i = 0; i < form.condition_count; ++i) {
    const ConditionLine& condition = form.conditions[static_cast<std::size_t>(i)];
    // The last result is kept, so neighbouring conditions on one branch share it: branches 2, 2, 3
    // need two computations, but 2, 3, 2 need three.
    if (condition.branch != computed_branch) {
      Outcome<TransientResult> current =
          branch_current(circuit, ch, sources, condition.branch, CancellationOrder::kCarryOver);
      if (!current.ok()) return current.error();
      result = std::move(current.value());
      computed_branch = condition.branch;
    }
    const TransientBranch& branch = circuit.branch(condition.branch);
    // A capacitor condition carries the voltage over; the other kind carries the branch current
    // itself.
    const CurveTerms terms =
        condition.kind == ConditionKind::kCapacitorVoltage
            ? capacitor_terms(result.time.expansion, result.time.f1, result.time.f2, branch.c, branch.uc0)
            : exponentials(result.time.expansion);
    const float value = guard.store(terms.at(delayed).real(), expr::operation::kExp);
    // Condition lines follow the fixed lines of the form, and i counts from 0, hence the + 1.
    values.push_back(CarriedValue{kFixedSourcesLines + i + 1, value});
  }
  if (guard.failed()) return guard.error();
  return values;
}

// Changes the form in place; each value goes to the line recorded with it.
void write_end_values(SourcesForm& form, std::span<const CarriedValue> values, int digits) {
  for (const CarriedValue& carried : values) {
    int d = std::abs(digits);
    std::string text(expr::format_real(carried.value, d).trimmed());
    // Drops one digit at a time until the text fits, so a value keeps as many digits as the field
    // allows. The loop stops at one digit.
    while (static_cast<int>(text.size()) > kEndValueWidth && d > 1) {
      --d;
      text = std::string(expr::format_real(carried.value, d).trimmed());
    }
    // Padding to the full width overwrites whatever a longer earlier entry left in the field.
    text.resize(kEndValueWidth, ' ');
    form.write(carried.form_line, kEndValueColumn, text);
  }
}

// Shares the first steps of branch_current() but stops at the numerator. The denominator is passed
// on as two factors, the sources' common one and the circuit's delta, so that the poles of the
// sources can be treated apart from the circuit's own.
Outcome<ForcedResult> forced_mode(const TransientCircuit& circuit, const Characteristic& ch,
                                  const SourcesInput& sources, int kc) {
  const std::span<const SourceImage> images(sources.sources.data(), static_cast<std::size_t>(sources.count));
  Outcome<LoopRightHandSides> rhs = build_right_hand_sides(circuit, ch, images);
  if (!rhs.ok()) return rhs.error();
  const LoopRightHandSides& r = rhs.value();
  Outcome<Polynomial> f1 = build_numerator(circuit, ch, r, kc);
  if (!f1.ok()) return f1.error();
  return forced_coefficients(f1.value(), r.common, ch.delta);
}

// The branch number is not taken from the forced result, so kc must be the one forced_mode() was
// called with.
Outcome<std::vector<PlotCurve>> forced_curves(const TransientCircuit& circuit, int kc,
                                              const ForcedResult& forced, TimeAxis axis) {
  std::vector<PlotCurve> curves;
  const Expansion& e = forced.expansion;
  // No roots means there is nothing to draw; the empty list is a success, not an error.
  if (e.roots.empty()) return curves;
  const TransientBranch& branch = circuit.branch(kc);
  const std::string k = index_text(kc);
  const CurveTerms current = exponentials(e);
  if (auto failed =
          append(curves, sample(current, forced_label(kForcedCurrent, k), axis, TimeSteps::kAccumulated))) {
    return *failed;
  }
  if (branch.r != 0.0f) {
    if (auto failed = append(curves, sample(current, forced_label(kForcedResistorVoltage, k), axis,
                                            TimeSteps::kAccumulated, static_cast<double>(branch.r)))) {
      return *failed;
    }
  }
  if (branch.l != 0.0f) {
    if (auto failed =
            append(curves, sample(inductor_terms(e, branch.l), forced_label(kForcedInductorVoltage, k), axis,
                                  TimeSteps::kAccumulated))) {
      return *failed;
    }
  }
  if (branch.has_c) {
    // The capacitor's constant b needs the whole denominator, although the expansion holds the
    // forced part only, so the two factors are multiplied together again.
    const Polynomial f2 = multiply(forced.delta, forced.d);
    const CurveTerms uc = capacitor_terms(e, forced.f1, f2, branch.c, branch.uc0);
    if (auto failed = append(
            curves, sample(uc, forced_label(kForcedCapacitorVoltage, k), axis, TimeSteps::kAccumulated))) {
      return *failed;
    }
  }
  return curves;
}

}  // namespace jcalc::package::circuits
