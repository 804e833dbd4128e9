#pragma once
// Steady-state input written back as a netlist the circuit simulator reads,
// so that a result can be checked there. Branch lines carry no frequency:
// they are written at omega = 1 rad/s (.ac lin 1 at 1/(2 pi) Hz), each
// impedance R + jX as a resistor in series with an inductor (X > 0, L = X)
// or a capacitor (X < 0, C = -1/X), a branch "a b Z E" as Z from a to an
// internal node m and a voltage source "V b m E", a current source "a b J"
// as "I a b"; a circuit whose values are all real is written at DC (.op).
// Node k of the branch lines is node "k"; internal nodes are named "b<k>"
// and "b<k>x" after their branch. A netlist read by netlist_reader.h is
// written in its own normal form (values in full precision).

#include <string>

#include "package/circuits/netlist.h"
#include "package/circuits/steady_circuit.h"

namespace jcalc::package::circuits {

std::string netlist_from_branch_lines(const SteadyCircuit& circuit);
std::string netlist_text(const Netlist& netlist);

}  // namespace jcalc::package::circuits
