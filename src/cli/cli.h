#pragma once
// The command line of jcalc: options first, then the form (the workbench, batch
// calculator, run, plot). Returns the process exit status.

namespace jcalc::cli {

int main_entry(int argc, char** argv);

}  // namespace jcalc::cli
