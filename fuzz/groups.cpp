// The group table reader (vanto::readers::read_groups), formats 1 and 4:
// answers (Enter for format 4) and the table from the input (common.hpp
// layout). A table that cannot be read ends the program (platform::Stop),
// a normal way out here. The first byte chooses: bits 0-1 ifmt 4, 1, 0 or
// 7 (the last two read as format 1), bits 2-3 iun -1, 0 or 1, bit 4
// icurve 2 (else 1), bits 5-6 xunit 0, 1, 2 or 99.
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
  static constexpr std::int32_t formats[] = {4, 1, 0, 7};
  using vanto::store::EnergyUnit;
  static constexpr EnergyUnit units[] = {EnergyUnit::eV, EnergyUnit::MeV, EnergyUnit::keV,
                                         EnergyUnit::none};
  const std::int32_t ifmt = formats[opt & 3];
  std::int32_t iun = static_cast<std::int32_t>(((opt >> 2) & 3) % 3) - 1;
  const std::int32_t icurve = (opt & 16) != 0 ? 2 : 1;
  EnergyUnit xunit = units[(opt >> 5) & 3];

  platform::TextFile f;
  fuzz::check(f.open(fuzz::input_file(in.file)), "scratch file cannot be opened");
  vanto::store::make_work();
  vanto::store::Curve& c = vanto::store::work;
  const bool stopped = fuzz::with_answers(in.answers, [&] {
    vanto::readers::read_groups(f, "input", ifmt, icurve, xunit, iun, c);
  });
  if (!stopped) {
    fuzz::check(c.n >= 0 && c.n <= vanto::store::maxpoints(), "n out of range");
    fuzz::check(c.np >= c.n && c.np <= c.n + 1, "np out of range");
    fuzz::check(iun >= 0 && iun <= 1, "iun not 0 or 1 after reading");
  }
  return 0;
}
