#pragma once
// The version jcalc reports with --version: the project's version, which the
// build passes in as JCALC_VERSION.

#include <string_view>

#ifndef JCALC_VERSION
#error "JCALC_VERSION is defined by the build: the project's VERSION"
#endif

namespace jcalc::cli {

inline constexpr std::string_view kVersion = JCALC_VERSION;

}  // namespace jcalc::cli
