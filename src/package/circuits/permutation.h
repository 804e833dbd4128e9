#pragma once
// Permutations of an index array in lexicographic order, with the parity of
// the permutation kept as they go: the enumeration that the determinant's
// permutation expansion is defined by (see permutation_expansion.h, which
// walks the same order depth first).

#include <span>

namespace jcalc::package::circuits {

enum class Parity { kEven, kOdd };

// Steps the indices to the next permutation in lexicographic order, flipping
// the parity for every exchange of two elements; returns false (and leaves
// the indices as they are) after the last permutation.
bool next_permutation(std::span<int> indices, Parity& parity);

}  // namespace jcalc::package::circuits
