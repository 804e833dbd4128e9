/*
 * Runs the command line and turns its status into the process exit code through the output's
 * close.
 */
#include "cli/cli.h"
#include "cli/standard_output.h"

int main(int argc, char** argv) {
  jcalc::cli::StandardOutput output;
  return output.close(jcalc::cli::main_entry(argc, argv));
}
