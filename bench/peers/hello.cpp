// The smallest program a command-line form is measured against: one line
// written with iostream, dynamically linked with the project's compiler and
// flags.
#include <iostream>

int main() {
  std::cout << "2+3 =5.000\n";
  return 0;
}
