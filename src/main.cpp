#include "cli/cli.h"
#include "cli/standard_output.h"

int main(int argc, char** argv) {
  jcalc::cli::take_standard_output();
  return jcalc::cli::close_standard_output(jcalc::cli::main_entry(argc, argv));
}
