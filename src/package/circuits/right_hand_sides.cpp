#include "package/circuits/right_hand_sides.h"

namespace jcalc::package::circuits {

Polynomial LoopRightHandSides::over_common(int c) const {
  const auto i = static_cast<std::size_t>(c - 1);
  return multiply(numerator[i], multiplier[i]);
}

Outcome<LoopRightHandSides> build_right_hand_sides(const TransientCircuit& circuit,
                                                   const Characteristic& ch,
                                                   std::span<const SourceImage> sources) {
  LoopRightHandSides rhs;
  rhs.loops = ch.loops;
  bool overflow = false;
  for (int c = 1; c <= ch.loops; ++c) {
    Polynomial initial;
    for (int b = 1; b <= ch.branches; ++b) {
      const int m = ch.loop_entry(b, c);
      const Polynomial& q = circuit.branch(b).initial;
      if (m == 0 || q.empty()) continue;
      initial = m > 0 ? add(initial, q) : subtract(initial, q);
    }
    Polynomial numerator;
    Polynomial denominator;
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
    const auto i = static_cast<std::size_t>(c - 1);
    if (any && !numerator.empty()) {
      rhs.numerator[i] = add(multiply(denominator, initial), numerator);
      rhs.denominator[i] = denominator;
    } else {
      rhs.numerator[i] = initial;
      rhs.denominator[i] = Polynomial{1.0};
    }
    rhs.flag[i] = !rhs.numerator[i].empty();
    overflow = overflow || rhs.numerator[i].overflowed() || rhs.denominator[i].overflowed();
  }

  int flagged = 0;
  bool identical = true;
  const Polynomial* first = nullptr;
  for (int c = 1; c <= ch.loops; ++c) {
    const auto i = static_cast<std::size_t>(c - 1);
    if (!rhs.flag[i]) continue;
    ++flagged;
    if (first == nullptr) {
      first = &rhs.denominator[i];
    } else if (!(rhs.denominator[i] == *first)) {
      identical = false;
    }
  }
  if (flagged >= 2 && identical) {
    rhs.common = *first;
    for (int c = 1; c <= ch.loops; ++c) {
      rhs.denominator[static_cast<std::size_t>(c - 1)] = Polynomial{1.0};
      rhs.multiplier[static_cast<std::size_t>(c - 1)] = Polynomial{1.0};
    }
  } else {
    // The least common multiple, one flagged loop at a time: with
    // D / D_c = a / b in lowest terms, the new D is D · b, loop c's multiplier
    // is a, and the multipliers before it take the factor b too.
    rhs.common = Polynomial{1.0};
    for (int c = 1; c <= ch.loops; ++c)
      rhs.multiplier[static_cast<std::size_t>(c - 1)] = Polynomial{1.0};
    for (int c = 1; c <= ch.loops; ++c) {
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
  }
  if (overflow || rhs.common.overflowed()) return degree_too_high();
  return rhs;
}

}  // namespace jcalc::package::circuits
