#pragma once
// The package's own program table: the eight programs of the menu with their
// screens and the help texts of items 1, 6 and 7. The menu itself takes any
// table, so it knows nothing of the screens; this is where the two meet.

#include <cstdint>

#include "package/package_menu.h"

namespace jcalc::package {

ProgramTable package_programs();

// The package with its own programs, from its start to the return to the main
// key loop.
void run_package(PackageContext& context, std::int16_t& menu_selection);

}  // namespace jcalc::package
