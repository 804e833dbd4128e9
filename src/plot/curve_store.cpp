/*
 * Keeps the curves in two flat arrays, with a length per curve that alone says how much of its
 * slot is valid. Storing fills the slot and then sets its length, and the readers hand out views
 * cut to that length. Those views point into the store, so writing the same curve again changes
 * the values they show.
 */
#include "plot/curve_store.h"

#include <algorithm>

namespace jcalc::plot {
namespace {

bool valid_curve(int n) { return n >= 1 && n <= kStoredCurveCount; }

}  // namespace

bool CurveStore::store(int n, std::span<const float> x, std::span<const float> y) {
  const std::size_t count = std::min(x.size(), y.size());
  if (!valid_curve(n) || count == 0 || count > static_cast<std::size_t>(kStoredCurvePoints)) return false;
  const std::size_t first = first_position(n);
  std::copy_n(x.begin(), count, m_x.begin() + static_cast<std::ptrdiff_t>(first));
  std::copy_n(y.begin(), count, m_y.begin() + static_cast<std::ptrdiff_t>(first));
  // Points of a longer earlier curve stay in the slot beyond the new length, where the views do
  // not reach.
  m_length[static_cast<std::size_t>(n - 1)] = static_cast<std::int16_t>(count);
  return true;
}

int CurveStore::length(int n) const { return valid_curve(n) ? m_length[static_cast<std::size_t>(n - 1)] : 0; }

std::span<const float> CurveStore::x(int n) const {
  if (!valid_curve(n)) return {};
  return std::span<const float>(m_x.data() + first_position(n), static_cast<std::size_t>(length(n)));
}

std::span<const float> CurveStore::y(int n) const {
  if (!valid_curve(n)) return {};
  return std::span<const float>(m_y.data() + first_position(n), static_cast<std::size_t>(length(n)));
}

bool CurveStore::sum_into_next(int g) {
  // Curve g + 1 must exist: at g = 10 there is nothing to write.
  if (g < 1 || g >= kStoredCurveCount) return false;
  const int points = length(g);
  if (points == 0) return false;
  for (int j = 1; j <= g; ++j) {
    if (length(j) != points) return false;
  }
  // Only slot g + 1 is written while slots 1..g are read. With g = 2, m_y[202 + k] becomes m_y[k]
  // + m_y[101 + k].
  const std::size_t target = first_position(g + 1);
  const std::size_t first = first_position(1);
  for (std::size_t k = 0; k < static_cast<std::size_t>(points); ++k) {
    // Summed in double and rounded once, as every stored value is.
    double sum = 0.0;
    for (int j = 1; j <= g; ++j) sum += m_y[first_position(j) + k];
    m_y[target + k] = static_cast<float>(sum);
    m_x[target + k] = m_x[first + k];
  }
  m_length[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(points);
  return true;
}

}  // namespace jcalc::plot
