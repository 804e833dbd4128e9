#include "package/circuits/modified_nodal.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace jcalc::package::circuits {
namespace {

using Complex = std::complex<double>;

// A pivot is taken as zero when it is this small beside the largest element
// its row had before the elimination: what is left of an exact cancellation.
constexpr double kPivotTolerance = 1e-12;

class DisjointSets {
 public:
  explicit DisjointSets(int size) : m_parent(static_cast<std::size_t>(size)) {
    std::iota(m_parent.begin(), m_parent.end(), 0);
  }
  int find(int x) {
    while (m_parent[static_cast<std::size_t>(x)] != x) {
      auto& p = m_parent[static_cast<std::size_t>(x)];
      p = m_parent[static_cast<std::size_t>(p)];
      x = p;
    }
    return x;
  }
  // False when the two were joined already.
  bool join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a == b) return false;
    m_parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    return true;
  }

 private:
  std::vector<int> m_parent;
};

bool joins(const NodalBranch& b) {
  return b.kind == BranchKind::kIdeal || (b.kind == BranchKind::kAdmittance && b.y != Complex{});
}

std::optional<NodalFailure> graph_fault(int nodes, const std::vector<NodalBranch>& branches) {
  DisjointSets ideal(nodes + 1);
  for (std::size_t k = 0; k < branches.size(); ++k) {
    const NodalBranch& b = branches[k];
    if (b.kind != BranchKind::kIdeal) continue;
    if (!ideal.join(b.from, b.to)) {
      return NodalFailure{NodalFault::kIdealLoop, 0, {static_cast<int>(k)}};
    }
  }
  DisjointSets joined(nodes + 1);
  for (const NodalBranch& b : branches) {
    if (joins(b)) joined.join(b.from, b.to);
  }
  // The smallest index of a part is its representative, so the reference
  // node 0 represents the part it is in.
  for (int node = 1; node <= nodes; ++node) {
    if (joined.find(node) == 0) continue;
    const int part = joined.find(node);
    NodalFailure failure{NodalFault::kFloating, node, {}};
    for (std::size_t k = 0; k < branches.size(); ++k) {
      const NodalBranch& b = branches[k];
      if (b.kind != BranchKind::kCurrentSource) continue;
      if ((joined.find(b.from) == part) != (joined.find(b.to) == part)) {
        failure.fault = NodalFault::kCurrentCutSet;
        failure.branches.push_back(static_cast<int>(k));
      }
    }
    return failure;
  }
  return std::nullopt;
}

// Dense elimination that skips what is zero: each row remembers where its
// last non-zero element stands, so a banded matrix (a ladder numbered along
// its length) costs about its band, not the whole width.
class Elimination {
 public:
  explicit Elimination(int size)
      : m_size(size),
        m_a(static_cast<std::size_t>(size) * static_cast<std::size_t>(size)),
        m_b(static_cast<std::size_t>(size)),
        m_scale(static_cast<std::size_t>(size), 0.0) {}

  // Adds to an element, remembering the size of what was added: a pivot is
  // measured against it, not against a sum that may have cancelled.
  void add(int i, int j, Complex v) {
    a(i, j) += v;
    auto& s = m_scale[static_cast<std::size_t>(i)];
    s = std::max(s, std::abs(v));
  }

  Complex& a(int i, int j) {
    return m_a[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_size) +
               static_cast<std::size_t>(j)];
  }
  Complex& b(int i) { return m_b[static_cast<std::size_t>(i)]; }

  // False when the matrix is singular; the solution then is b.
  bool solve() {
    const auto n = static_cast<std::size_t>(m_size);
    std::vector<int> row_end(n, 0);
    std::vector<double>& scale = m_scale;
    for (int i = 0; i < m_size; ++i) {
      for (int j = 0; j < m_size; ++j) {
        if (a(i, j) != Complex{}) row_end[static_cast<std::size_t>(i)] = j + 1;
      }
    }
    for (int j = 0; j < m_size; ++j) {
      int pivot = j;
      double largest = std::norm(a(j, j));
      for (int i = j + 1; i < m_size; ++i) {
        const double size = std::norm(a(i, j));
        if (size > largest) {
          largest = size;
          pivot = i;
        }
      }
      const auto p = static_cast<std::size_t>(pivot);
      if (scale[p] == 0.0 || std::sqrt(largest) <= kPivotTolerance * scale[p]) return false;
      const auto uj = static_cast<std::size_t>(j);
      if (pivot != j) {
        const int end = std::max(row_end[p], row_end[uj]);
        for (int l = j; l < end; ++l) std::swap(a(j, l), a(pivot, l));
        std::swap(m_b[uj], m_b[p]);
        std::swap(row_end[uj], row_end[p]);
        std::swap(scale[uj], scale[p]);
      }
      const Complex diagonal = a(j, j);
      const int end = row_end[uj];
      for (int i = j + 1; i < m_size; ++i) {
        if (a(i, j) == Complex{}) continue;
        const Complex factor = a(i, j) / diagonal;
        a(i, j) = Complex{};
        for (int l = j + 1; l < end; ++l) a(i, l) -= factor * a(j, l);
        b(i) -= factor * b(j);
        auto& e = row_end[static_cast<std::size_t>(i)];
        e = std::max(e, end);
      }
    }
    for (int i = m_size - 1; i >= 0; --i) {
      Complex sum = b(i);
      for (int l = i + 1; l < row_end[static_cast<std::size_t>(i)]; ++l) sum -= a(i, l) * b(l);
      b(i) = sum / a(i, i);
    }
    return true;
  }

 private:
  int m_size;
  std::vector<Complex> m_a;
  std::vector<Complex> m_b;
  std::vector<double> m_scale;  // per row: the largest piece added to it
};

}  // namespace

NodalResult solve_nodal(int nodes, const std::vector<NodalBranch>& branches) {
  if (auto fault = graph_fault(nodes, branches)) return *fault;

  // Unknown i - 1 is V(i); the ideal branches' currents follow in order.
  std::vector<int> ideal_column(branches.size(), -1);
  int size = nodes;
  for (std::size_t k = 0; k < branches.size(); ++k) {
    if (branches[k].kind == BranchKind::kIdeal) ideal_column[k] = size++;
  }
  Elimination eq(size);
  for (std::size_t k = 0; k < branches.size(); ++k) {
    const NodalBranch& br = branches[k];
    const int a = br.from - 1;  // -1: the reference node, no row
    const int b = br.to - 1;
    switch (br.kind) {
      case BranchKind::kAdmittance:
        if (br.from == br.to) break;
        if (a >= 0) eq.add(a, a, br.y);
        if (b >= 0) eq.add(b, b, br.y);
        if (a >= 0 && b >= 0) {
          eq.add(a, b, -br.y);
          eq.add(b, a, -br.y);
        }
        break;
      case BranchKind::kCurrentSource:
        if (a >= 0) eq.b(a) -= br.j;
        if (b >= 0) eq.b(b) += br.j;
        break;
      case BranchKind::kIdeal: {
        const int c = ideal_column[k];
        if (a >= 0) {
          eq.add(a, c, 1.0);
          eq.add(c, a, 1.0);
        }
        if (b >= 0) {
          eq.add(b, c, -1.0);
          eq.add(c, b, -1.0);
        }
        eq.b(c) = -br.e;
        break;
      }
    }
  }
  if (!eq.solve()) return NodalFailure{NodalFault::kSingular, 0, {}};

  NodalSolution solution;
  solution.potentials.assign(static_cast<std::size_t>(nodes) + 1, Complex{});
  for (int i = 1; i <= nodes; ++i) solution.potentials[static_cast<std::size_t>(i)] = eq.b(i - 1);
  for (std::size_t k = 0; k < branches.size(); ++k) {
    const NodalBranch& br = branches[k];
    const Complex across = solution.potentials[static_cast<std::size_t>(br.from)] -
                           solution.potentials[static_cast<std::size_t>(br.to)];
    switch (br.kind) {
      case BranchKind::kAdmittance:
        solution.voltages.push_back(across);
        solution.currents.push_back(br.y * across);
        break;
      case BranchKind::kCurrentSource:
        solution.voltages.push_back(across);
        solution.currents.push_back(br.j);
        break;
      case BranchKind::kIdeal:
        solution.voltages.push_back(Complex{});
        solution.currents.push_back(eq.b(ideal_column[k]));
        break;
    }
  }
  return solution;
}

}  // namespace jcalc::package::circuits
