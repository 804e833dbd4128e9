#pragma once
// Modified nodal analysis of a linear circuit at one frequency, in double
// precision. The circuit is a graph of two-terminal branches between nodes
// 0..N (0 the reference): admittances, ideal branches (zero impedance with
// an EMF, which voltage sources, zero resistances and, at DC, inductors are)
// and current sources. The unknowns are the node potentials V(1..N) and the
// current of every ideal branch; the equations are Kirchhoff's current law
// at every node (the admittance currents Y (V(a) - V(b)), the ideal branch
// currents and the source currents) and, for each ideal branch from a to b
// with EMF E, V(a) - V(b) + E = 0.
//
// Sign conventions, those of the branch lines: a branch runs from its first
// node to its second and its current is positive in that direction; its
// voltage is U = V(from) - V(to) + E; a current source drives J out of its
// first node into its second.
//
// Before solving, the circuit graph is checked for the faults that leave the
// equations without a unique solution whatever the values: a set of nodes
// with no path to the reference except through current sources (a floating
// part, or one cut off by a cut-set of current sources) and a loop of ideal
// branches. What is left singular (an exact cancellation of admittances) is
// found by the elimination.

#include <complex>
#include <variant>
#include <vector>

namespace jcalc::package::circuits {

enum class BranchKind {
  kAdmittance,     // y; a branch with y exactly 0 joins nothing
  kIdeal,          // zero impedance in series with the EMF e
  kCurrentSource,  // j
};

struct NodalBranch {
  BranchKind kind = BranchKind::kAdmittance;
  int from = 0;
  int to = 0;
  std::complex<double> y;  // kAdmittance
  std::complex<double> e;  // kIdeal
  std::complex<double> j;  // kCurrentSource
};

struct NodalSolution {
  std::vector<std::complex<double>> potentials;  // V(0..N), V(0) = 0
  std::vector<std::complex<double>> currents;    // per branch, from -> to (a source: its j)
  std::vector<std::complex<double>> voltages;    // per branch, V(from) - V(to) + e (ideal: 0)
};

enum class NodalFault {
  kFloating,       // `node` has no path to the reference at all
  kCurrentCutSet,  // `node` reaches the reference only through the current sources `branches`
  kIdealLoop,      // the ideal branch branches[0] closes a loop of ideal branches
  kSingular,       // the equations are singular for these values
};

struct NodalFailure {
  NodalFault fault = NodalFault::kSingular;
  int node = 0;
  std::vector<int> branches;
};

using NodalResult = std::variant<NodalSolution, NodalFailure>;

// nodes: N, the highest node index.
NodalResult solve_nodal(int nodes, const std::vector<NodalBranch>& branches);

// The same, keeping its working storage from one call to the next, so that a
// sweep over many frequencies allocates it once.
class NodalSolver {
 public:
  NodalResult solve(int nodes, const std::vector<NodalBranch>& branches);

  struct Storage {
    std::vector<std::complex<double>> a;  // the matrix, row by row
    std::vector<std::complex<double>> b;
    std::vector<std::complex<double>> x;
    std::vector<double> scale;
    std::vector<int> end;
    std::vector<int> start;
    std::vector<int> head;
    std::vector<int> next;
    std::vector<int> pivot;
    std::vector<int> ideal_column;
  };

 private:
  Storage m_storage;
};

}  // namespace jcalc::package::circuits
