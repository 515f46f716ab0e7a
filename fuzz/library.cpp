// The cross-section library reader (vanto::readers::read_library) in both
// forms: reaction names from the input, then the library (common.hpp
// layout); the form is what the bytes make of it (formatted, else
// unformatted framing). The reader is called again after each reaction
// found, as the dialogue does, until it leaves its prompt or the answers
// end. At most 24 answer lines are used.
#include <cstdint>

#include "common.hpp"
#include "platform/textfile.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::Split in = fuzz::split({reinterpret_cast<const char*>(data), size});
  const std::string path = fuzz::input_file(in.file);
  platform::TextFile f;
  fuzz::check(f.open(path), "scratch file cannot be opened");
  vanto::store::make_work();
  vanto::store::Curve& c = vanto::store::work;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  std::int32_t iun = 1;
  fuzz::with_answers(fuzz::first_lines(in.answers, 24), [&] {
    for (int k = 0; k < 64; ++k) {
      const auto r = vanto::readers::read_library(f, path, xunit, iun, c);
      if (r.outcome != vanto::readers::Outcome::curve) break;
      fuzz::check(c.np >= 2 && c.np <= vanto::store::maxx() && c.n == c.np - 1, "np, n out of range");
      fuzz::check(xunit == vanto::store::EnergyUnit::MeV && iun == 0, "xunit, iun not set");
    }
  });
  return 0;
}
