// GLYFO: writes VANTO's pixel font file ZEVA.FON.
#include "glyfo/glyfo.hpp"
#include "platform/program.hpp"
#include "platform/viewer.hpp"

int main() {
  platform::viewer::set_program_name("GLYFO");
  return platform::run_program(glyfo::program, glyfo::finish);
}
