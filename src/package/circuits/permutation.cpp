#include "package/circuits/permutation.h"

#include <utility>

namespace jcalc::package::circuits {
namespace {

void exchange(std::span<int> a, std::size_t i, std::size_t j, Parity& parity) {
  std::swap(a[i], a[j]);
  parity = parity == Parity::kEven ? Parity::kOdd : Parity::kEven;
}

}  // namespace

bool next_permutation(std::span<int> indices, Parity& parity) {
  const std::size_t n = indices.size();
  if (n < 2) return false;
  // The last ascent i: indices[i] < indices[i + 1]; none means the order is
  // descending, the last permutation.
  std::size_t i = n - 1;
  while (i > 0 && indices[i - 1] >= indices[i]) --i;
  if (i == 0) return false;
  const std::size_t pivot = i - 1;
  // The rightmost element larger than the pivot takes its place ...
  std::size_t j = n - 1;
  while (indices[j] <= indices[pivot]) --j;
  exchange(indices, pivot, j, parity);
  // ... and the descending tail is reversed into ascending order.
  for (std::size_t lo = pivot + 1, hi = n - 1; lo < hi; ++lo, --hi) exchange(indices, lo, hi, parity);
  return true;
}

}  // namespace jcalc::package::circuits
