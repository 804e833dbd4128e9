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

// Gaussian elimination with partial pivoting that skips what is zero. Rows
// stay where they are; each remembers the column of its first non-zero
// element and the end of its last, and the rows are kept in buckets by their
// first column, so that eliminating a column visits only the rows that have
// an element in it, and only up to the pivot row's last element. A banded
// matrix (a ladder numbered along its length) so costs about its band, not
// its whole width.
class Elimination {
 public:
  Elimination(NodalSolver::Storage& storage, int size)
      : m_size(size),
        m_a(storage.a),
        m_b(storage.b),
        m_x(storage.x),
        m_scale(storage.scale),
        m_end(storage.end),
        m_start(storage.start),
        m_head(storage.head),
        m_next(storage.next),
        m_pivot(storage.pivot) {
    const auto n = static_cast<std::size_t>(size);
    if (m_a.size() == n * n && m_end.size() == n) {
      // The same size as the last use: only what that use wrote is cleared.
      // Every element it wrote lies before its row's end.
      for (std::size_t row = 0; row < n; ++row) {
        std::fill_n(m_a.begin() + static_cast<std::ptrdiff_t>(row * n), m_end[row], Complex{});
      }
    } else {
      m_a.assign(n * n, Complex{});
    }
    m_b.assign(n, Complex{});
    m_scale.assign(n, 0.0);
    m_end.assign(n, 0);
    m_start.assign(n, size);
  }

  // Adds to an element, remembering the size of what was added: a pivot is
  // measured against it, not against a sum that may have cancelled.
  void add(int i, int j, Complex v) {
    if (v == Complex{}) return;
    a(i, j) += v;
    const auto row = static_cast<std::size_t>(i);
    // |re| + |im|: within a factor of the modulus, without its square root.
    m_scale[row] = std::max(m_scale[row], std::fabs(v.real()) + std::fabs(v.imag()));
    m_end[row] = std::max(m_end[row], j + 1);
    m_start[row] = std::min(m_start[row], j);
  }
  Complex& b(int i) { return m_b[static_cast<std::size_t>(i)]; }

  // The solution, unknown by unknown; false when the matrix is singular.
  bool solve() {
    const auto n = static_cast<std::size_t>(m_size);
    // The buckets as lists threaded through the rows: head[c] the first row
    // whose first column is c, next[r] the row after r in its bucket.
    std::vector<int>& head = m_head;
    std::vector<int>& next = m_next;
    head.assign(n, -1);
    next.assign(n, -1);
    const auto put = [&](int row, int column) {
      next[static_cast<std::size_t>(row)] = head[static_cast<std::size_t>(column)];
      head[static_cast<std::size_t>(column)] = row;
    };
    for (int i = m_size - 1; i >= 0; --i) {
      // Elements that cancelled while the equations were built are zeros.
      const auto row = static_cast<std::size_t>(i);
      int first = m_start[row];
      while (first < m_end[row] && a(i, first) == Complex{}) ++first;
      if (first >= m_end[row]) return false;  // an empty row
      put(i, first);
    }
    std::vector<int>& pivot_of = m_pivot;
    pivot_of.assign(n, -1);
    for (int j = 0; j < m_size; ++j) {
      const int rows = head[static_cast<std::size_t>(j)];
      if (rows < 0) return false;
      int pivot = rows;
      double largest = std::norm(a(pivot, j));
      for (int i = rows; i >= 0; i = next[static_cast<std::size_t>(i)]) {
        const double size = std::norm(a(i, j));
        if (size > largest) {
          largest = size;
          pivot = i;
        }
      }
      const auto p = static_cast<std::size_t>(pivot);
      if (std::sqrt(largest) <= kPivotTolerance * m_scale[p]) return false;
      pivot_of[static_cast<std::size_t>(j)] = pivot;
      const Complex diagonal = a(pivot, j);
      const Complex inverse = std::conj(diagonal) / std::norm(diagonal);
      const int end = m_end[p];
      for (int i = rows, following = 0; i >= 0; i = following) {
        following = next[static_cast<std::size_t>(i)];
        if (i == pivot) continue;
        const Complex factor = a(i, j) * inverse;
        a(i, j) = Complex{};
        for (int l = j + 1; l < end; ++l) a(i, l) -= factor * a(pivot, l);
        b(i) -= factor * b(pivot);
        const auto row = static_cast<std::size_t>(i);
        m_end[row] = std::max(m_end[row], end);
        int first = j + 1;
        while (first < m_end[row] && a(i, first) == Complex{}) ++first;
        if (first >= m_end[row]) return false;  // the row cancelled out
        put(i, first);
      }
    }
    std::vector<Complex>& x = m_x;
    x.assign(n, Complex{});
    for (int j = m_size - 1; j >= 0; --j) {
      const int p = pivot_of[static_cast<std::size_t>(j)];
      Complex sum = b(p);
      for (int l = j + 1; l < m_end[static_cast<std::size_t>(p)]; ++l)
        sum -= a(p, l) * x[static_cast<std::size_t>(l)];
      const Complex d = a(p, j);
      x[static_cast<std::size_t>(j)] = sum * std::conj(d) / std::norm(d);
    }
    return true;
  }

  const std::vector<Complex>& solution() const { return m_x; }

 private:
  Complex& a(int i, int j) {
    return m_a[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_size) + static_cast<std::size_t>(j)];
  }

  int m_size;
  std::vector<Complex>& m_a;
  std::vector<Complex>& m_b;
  std::vector<Complex>& m_x;
  std::vector<double>& m_scale;  // per row: the largest piece added to it
  std::vector<int>& m_end;       // per row: one past its last non-zero column
  std::vector<int>& m_start;     // per row: its first non-zero column (m_size: none)
  std::vector<int>& m_head;
  std::vector<int>& m_next;
  std::vector<int>& m_pivot;  // per column: the row it was eliminated with
};

}  // namespace

NodalResult solve_nodal(int nodes, const std::vector<NodalBranch>& branches) {
  return NodalSolver().solve(nodes, branches);
}

NodalResult NodalSolver::solve(int nodes, const std::vector<NodalBranch>& branches) {
  if (auto fault = graph_fault(nodes, branches)) return *fault;

  // Unknown i - 1 is V(i); the ideal branches' currents follow in order.
  std::vector<int>& ideal_column = m_storage.ideal_column;
  ideal_column.assign(branches.size(), -1);
  int size = nodes;
  for (std::size_t k = 0; k < branches.size(); ++k) {
    if (branches[k].kind == BranchKind::kIdeal) ideal_column[k] = size++;
  }
  Elimination eq(m_storage, size);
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
  const std::vector<Complex>& x = eq.solution();

  NodalSolution solution;
  solution.potentials.assign(static_cast<std::size_t>(nodes) + 1, Complex{});
  solution.currents.reserve(branches.size());
  solution.voltages.reserve(branches.size());
  for (int i = 1; i <= nodes; ++i)
    solution.potentials[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i - 1)];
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
        solution.currents.push_back(x[static_cast<std::size_t>(ideal_column[k])]);
        break;
    }
  }
  return solution;
}

}  // namespace jcalc::package::circuits
