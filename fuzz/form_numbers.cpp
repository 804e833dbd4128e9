// Feeds arbitrary texts to the form variant of the number readers (matrix
// cells, branch parameters, ranges, every number typed outside an
// expression), from every start position. Each read stays inside the text,
// says where it stopped in the way its status promises, and gives a finite
// number when it reads one; a number read from a text is read the same from
// the text cut right after it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "expr/number_text.h"

namespace {

using jcalc::expr::ReadStatus;

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 160) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int end = static_cast<int>(size) + 1;  // the first position beyond the text
  for (int p = 1; p <= end; ++p) {
    const jcalc::expr::RealRead real = jcalc::expr::read_real(text, p, jcalc::expr::ReadVariant::kForm);
    switch (real.status) {
      case ReadStatus::kOk: {
        require(real.next > p && real.next <= end);
        require(std::isfinite(real.value));
        const jcalc::expr::RealRead cut = jcalc::expr::read_real(
            text.substr(0, static_cast<std::size_t>(real.next - 1)), p, jcalc::expr::ReadVariant::kForm);
        require(cut.status == ReadStatus::kOk && cut.next == real.next);
        require(cut.value == real.value || (std::isnan(cut.value) && std::isnan(real.value)));
        break;
      }
      case ReadStatus::kNoNumber:
        require(real.next == p);
        break;
      case ReadStatus::kFailure:
        require(real.next >= p && real.next <= end);
        break;
    }
    const jcalc::expr::ComplexRead complex = jcalc::expr::read_complex_number(text, p);
    switch (complex.status) {
      case ReadStatus::kOk:
        require(complex.next > p && complex.next <= end);
        require(std::isfinite(complex.value.re) && std::isfinite(complex.value.im));
        break;
      case ReadStatus::kNoNumber:
      case ReadStatus::kFailure:
        require(complex.next >= p && complex.next <= end);
        break;
    }
  }
  return 0;
}
