// VANTO: plots neutron spectra and cross sections.
#include "vanto/dialogue/entry.hpp"

int main() { return vanto::dialogue::main_program(); }
