#pragma once
// The version jcalc reports with --version.

#include <string_view>

namespace jcalc::cli {

inline constexpr std::string_view kVersion = "0.1.0";

}  // namespace jcalc::cli
