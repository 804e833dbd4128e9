#include "package/circuits/right_hand_sides.h"

namespace jcalc::package::circuits {

Polynomial LoopRightHandSides::over_common(int c) const {
  const auto i = static_cast<std::size_t>(c - 1);
  return multiply(numerator[i], multiplier[i]);
}

namespace {

// Σ ± q_b over the branches of loop c: the images of the initial conditions.
Polynomial initial_images(const TransientCircuit& circuit, const Characteristic& ch, int c) {
  Polynomial initial;
  for (int b = 1; b <= ch.branches; ++b) {
    const int m = ch.loop_entry(b, c);
    const Polynomial& q = circuit.branch(b).initial;
    if (m == 0 || q.empty()) continue;
    initial = m > 0 ? add(initial, q) : subtract(initial, q);
  }
  return initial;
}

// Σ ± p F1/F2 over the sources in loop c as one fraction in lowest terms;
// false when no source lies in the loop.
bool source_images(const Characteristic& ch, std::span<const SourceImage> sources, int c,
                   Polynomial& numerator, Polynomial& denominator) {
  bool any = false;
  for (const SourceImage& s : sources) {
    if (s.branch < 1 || s.branch > ch.branches) continue;
    const int m = ch.loop_entry(s.branch, c);
    if (m == 0) continue;
    Polynomial term = times_p(s.numerator);
    if (m < 0) term = negate(term);
    if (!any) {
      numerator = term;
      denominator = s.denominator;
      any = true;
      continue;
    }
    numerator = add(multiply(numerator, s.denominator), multiply(denominator, term));
    denominator = multiply(denominator, s.denominator);
    cancel_common_factors(numerator, denominator);
  }
  return any;
}

// Loop c's right-hand side as numerator / denominator; true when a
// polynomial overflowed.
bool build_loop(const TransientCircuit& circuit, const Characteristic& ch,
                std::span<const SourceImage> sources, int c, LoopRightHandSides& rhs) {
  const Polynomial initial = initial_images(circuit, ch, c);
  Polynomial numerator;
  Polynomial denominator;
  const bool any = source_images(ch, sources, c, numerator, denominator);
  const auto i = static_cast<std::size_t>(c - 1);
  if (any && !numerator.empty()) {
    rhs.numerator[i] = add(multiply(denominator, initial), numerator);
    rhs.denominator[i] = denominator;
  } else {
    rhs.numerator[i] = initial;
    rhs.denominator[i] = Polynomial{1.0};
  }
  rhs.flag[i] = !rhs.numerator[i].empty();
  return rhs.numerator[i].overflowed() || rhs.denominator[i].overflowed();
}

// The denominator all flagged loops share, when at least two are flagged and
// their denominators are identical; nullptr otherwise.
const Polynomial* shared_denominator(const LoopRightHandSides& rhs) {
  int flagged = 0;
  const Polynomial* first = nullptr;
  for (int c = 1; c <= rhs.loops; ++c) {
    const auto i = static_cast<std::size_t>(c - 1);
    if (!rhs.flag[i]) continue;
    ++flagged;
    if (first == nullptr) {
      first = &rhs.denominator[i];
    } else if (!(rhs.denominator[i] == *first)) {
      return nullptr;
    }
  }
  return flagged >= 2 ? first : nullptr;
}

// The least common multiple, one flagged loop at a time: with D / D_c = a / b
// in lowest terms, the new D is D · b, loop c's multiplier is a, and the
// multipliers before it take the factor b too. True when a multiplier
// overflowed.
bool common_multiple(LoopRightHandSides& rhs) {
  bool overflow = false;
  rhs.common = Polynomial{1.0};
  for (int c = 1; c <= rhs.loops; ++c) rhs.multiplier[static_cast<std::size_t>(c - 1)] = Polynomial{1.0};
  for (int c = 1; c <= rhs.loops; ++c) {
    const auto i = static_cast<std::size_t>(c - 1);
    if (!rhs.flag[i]) continue;
    Polynomial a = rhs.common;
    Polynomial b = rhs.denominator[i];
    cancel_common_factors(a, b);
    if (b.degree() >= 1) {
      for (int before = 1; before < c; ++before) {
        Polynomial& m = rhs.multiplier[static_cast<std::size_t>(before - 1)];
        m = multiply(m, b);
      }
      rhs.common = multiply(rhs.common, b);
    } else if (b[0] != 1.0) {
      a = scale(a, 1.0 / b[0]);
    }
    rhs.multiplier[i] = a;
    overflow = overflow || a.overflowed();
  }
  return overflow;
}

}  // namespace

Outcome<LoopRightHandSides> build_right_hand_sides(const TransientCircuit& circuit, const Characteristic& ch,
                                                   std::span<const SourceImage> sources) {
  LoopRightHandSides rhs;
  rhs.loops = ch.loops;
  bool overflow = false;
  for (int c = 1; c <= ch.loops; ++c) overflow = build_loop(circuit, ch, sources, c, rhs) || overflow;

  if (const Polynomial* shared = shared_denominator(rhs)) {
    rhs.common = *shared;
    for (int c = 1; c <= ch.loops; ++c) {
      rhs.denominator[static_cast<std::size_t>(c - 1)] = Polynomial{1.0};
      rhs.multiplier[static_cast<std::size_t>(c - 1)] = Polynomial{1.0};
    }
  } else {
    overflow = common_multiple(rhs) || overflow;
  }
  if (overflow || rhs.common.overflowed()) return degree_too_high();
  return rhs;
}

}  // namespace jcalc::package::circuits
