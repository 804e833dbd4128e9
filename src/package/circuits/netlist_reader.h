#pragma once
// The netlist reader: text lines in, a Netlist or the first fault out. The
// subset read:
// - the first line is the title;
// - "*" starts a comment line, ";" and "$ " start a comment to the end of a
//   line, a line starting with "+" continues the one before; names and
//   keywords are read without regard to case;
// - R, L, C name n1 n2 value; V, I name n+ n- [DC] [v] [AC [mag [phase]]]
//   (the phase in degrees, mag 1 when AC has no value);
// - .op, .ac lin|dec|oct N fstart fstop, .print ac with v(n), v(n1,n2),
//   vm, vp, vdb, vr, vi of a node and i(name) of an element, .end (nothing
//   after it is read);
// - the comment "*jcalc load = NAME" names the load of the two-terminal
//   network.
// Everything else (other element letters, other dot commands, expressions
// in braces, extra words on a line) is refused with the line it stands on.
// Faults of the circuit as a whole are not looked for here
// (netlist_analysis.h).

#include <span>
#include <string>
#include <variant>

#include "package/circuits/circuit_run_file.h"
#include "package/circuits/netlist.h"

namespace jcalc::package::circuits {

// A fault at a line of the file (messages are UTF-8).
using NetlistRead = std::variant<Netlist, RunFileFailure>;

NetlistRead read_netlist(std::span<const RunFileLine> lines);

// Whether a file name is a netlist's by its extension (.cir, .net, .sp,
// .spice, any case).
bool is_netlist_name(std::string_view file_name);

}  // namespace jcalc::package::circuits
