// The input format readers. Each fills the work arrays of one curve
// (x, y, dy, n, np) and reports the input kind, the proposed plotting mode
// and the largest y value; the energy unit xunit of the plot is updated in
// place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.hpp"
#include "platform/textfile.hpp"
#include "vanto/store/store.hpp"
#include "vanto/store/units.hpp"

namespace vanto::readers {

namespace detail {

// A count in the messages of the readers: Iw, widened to the count's
// digits when a large limit (VANTO_MAX_POINTS) makes it longer than w.
inline std::string count_field(int w, std::int32_t v) {
  const int digits = static_cast<int>(std::to_string(v).size());
  return platform::fmt::I(digits > w ? digits : w, v);
}

}  // namespace detail

// What a reader hands back with the curve.
struct CurveInfo {
  store::InputKind modin = store::InputKind::histogram;
  std::int32_t modpl = 1;  // proposed plotting mode
  float ymaxc = -1.0E30F;  // largest y value read
  std::vector<store::LawRange> laws;  // law ranges of the points read (ENDF); none: those of modin
  store::EnergyUnit xunit = store::EnergyUnit::none;  // unit of the x values read (none: not known)
};

// Column files: lines of x, y (and sig when iun > 0), or of y only
// (has_x false). Asks for iskip (and ichenn).
CurveInfo read_columns(platform::TextFile& f, bool has_x, std::int32_t iun, store::Curve& c,
                       store::EnergyUnit& xunit);

// How an interactive reader (ENDF, library) left its prompt.
enum class Outcome {
  curve,        // a curve was read into the work arrays
  end_of_file,  // the user ended this file (MAT=9999, "#")
  file_prompt,  // back to the file prompt (unreadable answer, unreadable file)
};

struct EndfResult {
  Outcome outcome = Outcome::end_of_file;
  CurveInfo info;
  std::int32_t mat = 0, mt = 0;
  std::string material;  // material text: ZSYMAM (11 characters) on ENDF-6 tapes, else
                         // the first six characters of the material's fourth record; where
                         // it is blank (a PENDF tape), the temperature ("293.6 K")
  std::int32_t mf = 3;   // the file read: 3 cross sections, 5 spectra, 10 cross sections of
                         // final states
  std::string pick;      // MF 5, MF 10: what was picked, for the curve's comment (9
                         // characters: the incident energy in eV as 1PE9.3, "LFS=" I5)
};
// Asks for mat, mt (and optionally MF, the final state or incident
// energy, the temperature) and reads that section's curve.
EndfResult read_endf(platform::TextFile& f, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c);
// The same, with the tape read by path: the searches jump by the line
// counts of the materials' directories (directory.hpp), and the tape is
// taken as it is at each answer (a file changed at the prompt is opened
// again, and said so); f serves when path cannot be opened.
EndfResult read_endf(platform::TextFile& f, const std::string& path, std::int32_t icurve,
                     store::EnergyUnit& xunit, store::Curve& c);

// Group tables: format 4, and format 1 for every other ifmt. iun may be
// changed (format 4 without uncertainties).
CurveInfo read_groups(platform::TextFile& f, std::int32_t ifmt, std::int32_t icurve,
                      store::EnergyUnit& xunit, std::int32_t& iun, store::Curve& c);
// The same; fname names the file in the message of a fatal read error.
CurveInfo read_groups(platform::TextFile& f, std::string_view fname, std::int32_t ifmt,
                      std::int32_t icurve, store::EnergyUnit& xunit, std::int32_t& iun,
                      store::Curve& c);

struct LibraryResult {
  Outcome outcome = Outcome::end_of_file;
  CurveInfo info;
  std::string name;  // the 8-character name of the reaction found
};
// Asks for a reaction name and reads its group values from the
// cross-section library (formatted or unformatted; path is needed to open
// it again for unformatted reading). Sets iun = 0.
LibraryResult read_library(platform::TextFile& f, const std::string& path, store::EnergyUnit& xunit,
                           std::int32_t& iun, store::Curve& c);

}  // namespace vanto::readers
