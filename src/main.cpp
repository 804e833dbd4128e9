#include "cli/cli.h"

int main(int argc, char** argv) { return jcalc::cli::main_entry(argc, argv); }
