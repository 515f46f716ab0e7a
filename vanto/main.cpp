// VANTO: plots neutron spectra and cross sections.
#include "platform/viewer.hpp"
#include "vanto/dialogue/entry.hpp"

int main() {
  platform::viewer::set_program_name("VANTO");
  return vanto::dialogue::main_program();
}
