#pragma once
// The values of a netlist's element and command lines: a number (optional
// sign, digits with an optional point, an optional exponent), then an
// optional scale factor (T G MEG K M U N P F MIL, any case; M is milli, MEG
// mega, MIL a thousandth of an inch), then any letters, which name a unit and
// are ignored ("10kOhm", "4.7uF"; "1MHz" is therefore 1e-3). Anything else
// in the word ("1.2.3", "1k5", "x") makes it a bad value. Values are read in
// double precision; this reader is the netlist's own, apart from the number
// reader of typed expressions, because the two syntaxes differ.

#include <optional>
#include <string_view>

namespace jcalc::package::circuits {

struct SpiceValueRead {
  std::optional<double> value;  // nullopt: a bad value
  int bad_offset = 0;           // 0-based offset of the first character that does not fit
};

SpiceValueRead read_spice_value(std::string_view word);

}  // namespace jcalc::package::circuits
