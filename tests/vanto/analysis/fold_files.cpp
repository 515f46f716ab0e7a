// A test program: folds a spectrum read from a column file with a cross
// section read from a library or an ENDF tape, each by the program's own
// readers, and prints the fold on its last line for a script to compare:
//
//   fold_files SPECTRUM ISKIP ICHENN library PATH REACTION [X1 X2]
//   fold_files SPECTRUM ISKIP ICHENN endf PATH MAT MT [X1 X2]
//
// The spectrum is read with its uncertainties (a third column), its
// energies in MeV; the ENDF section is turned into MeV as a curve added to
// a plot in MeV is. The last line:
//
//   fold R Phi <sigma> dR d<sigma> lo hi
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/testing.hpp"
#include "platform/program.hpp"
#include "platform/textfile.hpp"
#include "vanto/analysis/fold.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"

namespace {

namespace store = vanto::store;
namespace readers = vanto::readers;

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "fold_files: %s\n", why.c_str());
  std::exit(2);
}

void open(platform::TextFile& f, const std::string& path) {
  if (!f.open(path)) fail(path + ": " + f.reason());
}

// The curve held in c, as the store keeps it.
struct Held {
  store::InputKind kind;
  std::vector<float> x, y, dy;
  std::vector<store::LawRange> laws;
  vanto::analysis::Source source(bool with_dy) const {
    return {kind, {x, y, laws}, with_dy ? std::span<const float>(dy) : std::span<const float>{}};
  }
};
Held held(const store::Curve& c, store::InputKind kind, const std::vector<store::LawRange>& laws) {
  const auto first = [&](const std::vector<float>& a) {
    return std::vector<float>(a.begin() + 1, a.begin() + 1 + c.np);
  };
  return {kind, first(c.x), first(c.y), first(c.dy),
          store::laws_for(c.np, kind, store::ReadLaws{kind, laws})};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  const bool library = a.size() >= 6 && a[3] == "library";
  const bool endf = a.size() >= 7 && a[3] == "endf";
  const std::size_t limits_at = library ? 6 : 7;
  if (!(library || endf) || !(a.size() == limits_at || a.size() == limits_at + 2)) {
    fail("usage: fold_files SPECTRUM ISKIP ICHENN (library PATH REACTION | endf PATH MAT MT) [X1 X2]");
  }
  try {
    store::Curve c;
    store::EnergyUnit xunit = store::EnergyUnit::none;

    platform::TextFile sf;
    open(sf, a[0]);
    platform::console::detail::set_input_text(a[1] + " " + a[2] + "\n");
    const readers::CurveInfo si = readers::read_columns(sf, true, 1, c, xunit);
    const Held spectrum = held(c, si.modin, si.laws);

    platform::TextFile xf;
    open(xf, a[4]);
    Held xs;
    if (library) {
      platform::console::detail::set_input_text(a[5] + "\n");
      std::int32_t iun = 0;
      const readers::LibraryResult r = readers::read_library(xf, a[4], xunit, iun, c);
      if (r.outcome != readers::Outcome::curve) fail("no reaction " + a[5] + " in " + a[4]);
      xs = held(c, r.info.modin, r.info.laws);
    } else {
      platform::console::detail::set_input_text(a[5] + " " + a[6] + "\n\n\n");
      xunit = store::EnergyUnit::MeV;
      const readers::EndfResult r = readers::read_endf(xf, a[4], 2, xunit, c);
      if (r.outcome != readers::Outcome::curve) fail("no section MT " + a[6] + " of MAT " + a[5]);
      xs = held(c, r.info.modin, r.info.laws);
    }
    platform::console::detail::reset_input();

    std::optional<store::Domain> limits;
    if (a.size() == limits_at + 2) {
      limits = store::Domain{std::strtod(a[limits_at].c_str(), nullptr),
                             std::strtod(a[limits_at + 1].c_str(), nullptr)};
    }
    const vanto::analysis::Fold f =
        vanto::analysis::fold(spectrum.source(true), xs.source(false), limits);
    if (!f.range) fail("the curves have no common range");
    std::printf("fold %.10e %.10e %.10e %.10e %.10e %.10e %.10e\n", f.rate, f.flux, f.average,
                f.rate_sd, f.average_sd, f.range->lo, f.range->hi);
  } catch (const platform::Stop& s) {
    fail("a reader ended the program, status " + std::to_string(s.status));
  }
  return 0;
}
