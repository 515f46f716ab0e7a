// The ENDF reader (vanto::readers::read_endf): mat, mt and the other
// answers from the input, then the tape (common.hpp layout). The reader is
// called again after each curve, as the dialogue does, until it leaves its
// prompt or the answers end. The first byte chooses: bit 0 the tape read by
// path through the fixed buffer (else through the text file), bit 1
// icurve 2 (else 1), bits 2-3 xunit 0, 1, 2 or 99. At most 24 answer
// lines are used.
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
  if (size == 0) return 0;
  const std::uint8_t opt = data[0];
  const fuzz::Split in = fuzz::split({reinterpret_cast<const char*>(data + 1), size - 1});
  const bool by_path = (opt & 1) != 0;
  const std::int32_t icurve = (opt & 2) != 0 ? 2 : 1;
  using vanto::store::EnergyUnit;
  static constexpr EnergyUnit units[] = {EnergyUnit::eV, EnergyUnit::MeV, EnergyUnit::keV,
                                         EnergyUnit::none};
  EnergyUnit xunit = units[(opt >> 2) & 3];

  const std::string path = fuzz::input_file(in.file);
  platform::TextFile f;
  fuzz::check(f.open(path), "scratch file cannot be opened");
  vanto::store::make_work();
  vanto::store::Curve& c = vanto::store::work;
  fuzz::with_answers(fuzz::first_lines(in.answers, 24), [&] {
    for (int k = 0; k < 64; ++k) {
      const auto r = by_path ? vanto::readers::read_endf(f, path, icurve, xunit, c)
                             : vanto::readers::read_endf(f, icurve, xunit, c);
      if (r.outcome != vanto::readers::Outcome::curve) break;
      fuzz::check(c.np >= 0 && c.np <= vanto::store::maxpoints(), "np out of range");
      fuzz::check(c.n >= 0 && c.n <= c.np, "n out of range");
    }
  });
  return 0;
}
