#include "cli/cli.h"

#include <cstdio>

namespace jcalc::cli {

int main_entry(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fputs("jcalc: the workbench is not built yet\n", stderr);
  return 2;
}

}  // namespace jcalc::cli
