// GLYFO: writes VANTO's pixel font file ZEVA.FON.
#include "glyfo/glyfo.hpp"
#include "platform/program.hpp"

int main() { return platform::run_program(glyfo::program, glyfo::finish); }
