#pragma once
// The steady-state listing written into the ResultWindow with its paged
// result line: before each item the listing marks as paged (the labelled
// values and the matrix rows), if the window's cursor stands on its last
// row, " Lai turpinātu nospiežiet jebkuru taustiņu !" is written at the
// cursor, one key is awaited, the window is cleared and writing goes on from
// its first row. Everything else is written as the package's result output
// writes a report: at the cursor, a piece with a column padded up to it.

#include "package/circuits/steady_state_listing.h"
#include "package/package_context.h"

namespace jcalc::package {

// Writes the whole listing; returns the number of pauses made.
int write_paged_listing(PackageContext& context, const circuits::SteadyListing& listing);

}  // namespace jcalc::package
