// The column reader (vanto::readers::read_columns): console answers (iskip,
// ichenn) and file bytes from the input (common.hpp: answers, the file
// mark, the file). The first byte chooses the form: bit 0 y-only (ifmt
// 22), bits 1-2 iun -1, 0 or 1.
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
  const bool has_x = (opt & 1) == 0;
  const std::int32_t iun = static_cast<std::int32_t>((opt >> 1) % 3) - 1;

  platform::TextFile f;
  fuzz::check(f.open(fuzz::input_file(in.file)), "scratch file cannot be opened");
  vanto::store::make_work();
  vanto::store::Curve& c = vanto::store::work;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::eV;
  const bool stopped = fuzz::with_answers(in.answers, [&] {
    vanto::readers::read_columns(f, has_x, iun, c, xunit);
  });
  if (!stopped) {
    fuzz::check(c.n >= 0 && c.n <= vanto::store::maxpoints(), "n out of range");
    fuzz::check(c.np == c.n + 1, "np is not n + 1");
    fuzz::check(xunit == vanto::store::EnergyUnit::none, "xunit not none");
  }
  return 0;
}
