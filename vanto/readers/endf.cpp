// ENDF reader: asks for mat, mt, finds the section and reads its TAB1
// cross section (energies in eV) into the work arrays.
#include "vanto/readers/endf.hpp"

#include <algorithm>

#include "platform/console.hpp"
#include "platform/format.hpp"

namespace vanto::readers {

namespace con = platform::console;
namespace fmt = platform::fmt;

namespace detail {

namespace {

constexpr std::size_t col_mat = 67, col_mf = 71, col_mt = 73;  // MAT 67-70, MF 71-72, MT 73-75
constexpr std::int32_t mf_cross_sections = 3;  // the file (MF) of the tabulated cross sections
constexpr std::size_t width = 11;              // a numeric field of a record

// A field of blanks and digits only, the common case of MAT and MT on a
// tape, is read here; anything else goes to the general field reader.
std::optional<std::int32_t> short_int_field(std::string_view s) {
  std::int32_t v = 0;
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') {
      v = v * 10 + (ch - '0');
    } else if (ch != ' ') {
      return platform::parse_int_field(s);
    }
  }
  return v;
}

// Columns first .. first + n - 1 (1-based) of the MAT, MF, MT field
// (columns 67-75), blank past its end.
std::string_view sub(std::string_view f, std::size_t first, std::size_t n) {
  first -= col_mat;
  return first < f.size() ? f.substr(first, n) : std::string_view{};
}

// Field j (0-based, six a line) of a record of numbers.
std::string_view number_field(std::string_view rec, int j) {
  return field(rec, 1 + width * static_cast<std::size_t>(j), width);
}

// Why the reading of a section stopped short.
enum class Broken { none, end_of_file, unreadable, negative_count };

struct Section {
  Broken broken = Broken::none;
  std::string bad_record;    // the record that could not be read, or that holds NR, NP < 0
  std::int32_t m = 0;        // pairs read
  std::int32_t law = 0;      // the last INT
};

// Steps from the section's first record to the last pair read: AWR, NR,
// NP, the interpolation ranges, the skipping below Emin, the pairs.
Section read_section(Records& tape, std::int32_t mat, std::int32_t mt, store::Curve& c) {
  Section s;
  auto broken = [&s](Broken why, std::string_view rec) {
    s.broken = why;
    // Its 80 columns, as the console shows them.
    s.bad_record = fmt::printable(rec.substr(0, 80), 80);
    return s;
  };
  auto unreadable = [&broken](std::string_view rec) { return broken(Broken::unreadable, rec); };
  auto end_of_file = [&s]() {
    s.broken = Broken::end_of_file;
    return s;
  };

  tape.backspace();
  auto head = tape.next();
  if (!head) return end_of_file();
  const auto awr = platform::parse_real_field(field(*head, 12, width));
  const auto head_mt = record_mt(*head);
  if (!awr || !head_mt) return unreadable(*head);
  con::line(" found: MT=" + fmt::I(4, *head_mt));
  con::line("");

  auto tab1 = tape.next();
  if (!tab1) return end_of_file();
  const auto nr = platform::parse_int_field(field(*tab1, 45, width));
  const auto np = platform::parse_int_field(field(*tab1, 56, width));
  if (!nr || !np) return unreadable(*tab1);
  if (*nr < 0 || *np < 0) return broken(Broken::negative_count, *tab1);

  // NR pairs NBT, INT, three a line; only the last INT counts.
  for (std::int64_t k = 0; 3 * k < *nr; ++k) {
    auto rec = tape.next();
    if (!rec) return end_of_file();
    for (int j = 0; j < 3 && 3 * k + j < *nr; ++j) {
      const auto nbt = platform::parse_int_field(number_field(*rec, 2 * j));
      const auto law = platform::parse_int_field(number_field(*rec, 2 * j + 1));
      if (!nbt || !law) return unreadable(*rec);
      s.law = *law;
    }
  }

  if (s.law != 1 && s.law != 2) {
    con::lines({" not histogram or linear interpolation law"});
    con::line(" int=" + fmt::I(4, s.law));
    con::line("");
    con::wait_enter();
  }

  con::line(" MAT=" + fmt::I(5, mat) + " MT=" + fmt::I(5, mt) + "  AWR from endf: " +
            fmt::PE(12, 4, *awr));
  con::line("");
  con::line("  NP=" + fmt::I(6, *np) + "    INTERVALS:" + fmt::I(6, *nr));
  con::line("");

  std::int32_t m = *np;
  if (*np > store::maxpoints) {
    con::line(" NP=" + fmt::I(6, *np) + ", give left energy boundary for plot (eV)");
    con::line("");
    float emin = 0.0F;
    con::read_values("Emin (a real, energy in eV)", {&emin});
    // Whole data lines (three pairs) whose first energy is <= Emin are
    // skipped. The section's last data line is always kept, so an Emin
    // above the last energy stops at the end of the section.
    const std::int64_t lines = (static_cast<std::int64_t>(*np) + 2) / 3;
    std::int32_t skipped = 0;
    for (std::int64_t k = 0; k + 1 < lines; ++k) {
      auto rec = tape.next();
      if (!rec) return end_of_file();
      const auto e = platform::parse_real_field(number_field(*rec, 0));
      if (!e) return unreadable(*rec);
      if (*e > emin) {
        tape.backspace();
        break;
      }
      skipped += 3;
    }
    m = *np - skipped;
    con::line(" skipped over " + fmt::I(5, skipped) + " values, remaining np=" + fmt::I(5, m));
    con::line("");
  }

  m = std::min(m, store::maxpoints);
  con::line(" number of values read in: " + fmt::I(5, m));

  for (std::int32_t i = 1; i <= m;) {
    auto rec = tape.next();
    if (!rec) return end_of_file();
    for (int j = 0; j < 3 && i <= m; ++j, ++i) {
      const auto x = platform::parse_real_field(number_field(*rec, 2 * j));
      const auto y = platform::parse_real_field(number_field(*rec, 2 * j + 1));
      if (!x || !y) return unreadable(*rec);
      c.x[static_cast<std::size_t>(i)] = *x;
      c.y[static_cast<std::size_t>(i)] = *y;
      c.dy[static_cast<std::size_t>(i)] = 0.0F;  // a section has no uncertainties
    }
  }
  s.m = m;
  return s;
}

}  // namespace

std::optional<std::int32_t> record_mat(std::string_view rec) {
  return short_int_field(field(rec, col_mat, 4));
}

std::optional<std::int32_t> record_mt(std::string_view rec) {
  return short_int_field(field(rec, col_mt, 3));
}

bool find_material(Records& tape, std::int32_t mat) {
  return tape
      .next_where(col_mat, 4, [mat](std::string_view f) { return short_int_field(f) == mat; })
      .has_value();
}

bool find_section(Records& tape, std::int32_t mat, std::int32_t mt, std::string& material_text) {
  // The test on columns 67-75: true at the section's first record and at
  // the first record of another material (or the material's end record).
  const auto stop = [mat, mt](std::string_view f) {
    if (short_int_field(sub(f, col_mat, 4)) != mat) return true;
    return short_int_field(sub(f, col_mf, 2)) == mf_cross_sections &&
           short_int_field(sub(f, col_mt, 3)) == mt;
  };
  const auto in_material = [mat](std::string_view rec) { return record_mat(rec) == mat; };

  // The material's second to fourth records; the fourth starts with the
  // text that names the material.
  std::optional<std::string_view> rec;
  for (int k = 2; k <= 3; ++k) {
    if (!(rec = tape.next()) || !in_material(*rec)) return false;
  }
  if (!(rec = tape.next())) return false;
  material_text = fmt::text_field(rec->substr(0, 6), 6);
  if (!stop(field(*rec, col_mat, 9))) rec = tape.next_where(col_mat, 9, stop);
  return rec && in_material(*rec);
}

EndfResult read_endf(Records& tape, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c) {
  for (;;) {
    tape.rewind();
    con::lines({" endf-format", " terminate plotting reactions by MAT=9999,mt=99", " give mat,mt"});
    std::int32_t mat = 0, mt = 0;
    if (!con::try_read_values({&mat, &mt})) return {Outcome::file_prompt, {}, mat, mt, {}};
    if (mat == 9999) return {Outcome::end_of_file, {}, mat, mt, {}};

    // A material or section that is not on the tape: said, then the
    // prompt again.
    const std::string missing =
        " section MT=" + fmt::I(3, mt) + " of MAT=" + fmt::I(4, mat) + " is not on the file";
    if (!find_material(tape, mat)) {
      con::line(missing);
      continue;
    }
    con::line(" found: MAT=" + fmt::I(4, mat));
    EndfResult r{Outcome::curve, {}, mat, mt, {}};
    if (!find_section(tape, mat, mt, r.material)) {
      con::line(missing);
      continue;
    }

    const Section s = read_section(tape, mat, mt, c);
    if (s.broken == Broken::end_of_file) {
      con::line(" end of file inside section MT=" + fmt::I(3, mt) + " of MAT=" + fmt::I(4, mat) +
                ": no curve read");
      continue;
    }
    if (s.broken == Broken::unreadable) {
      con::line(" unreadable record in section MT=" + fmt::I(3, mt) + " of MAT=" + fmt::I(4, mat) +
                ": " + s.bad_record);
      continue;
    }
    if (s.broken == Broken::negative_count) {
      con::line(" negative NR or NP in section MT=" + fmt::I(3, mt) + " of MAT=" + fmt::I(4, mat) +
                ": " + s.bad_record);
      continue;
    }

    const std::int32_t m = s.m;
    const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    con::line(fmt::list({c.x[1], c.y[1], c.x[at(m)], c.y[at(m)]}));

    r.info.ymaxc = -1.0E30F;
    for (std::int32_t i = 1; i <= m; ++i) r.info.ymaxc = std::max(r.info.ymaxc, c.y[at(i)]);

    if (icurve == 1) xunit = store::EnergyUnit::eV;
    const float f = store::energy_factor(store::EnergyUnit::eV, xunit);
    if (f != 1.0F) {
      for (std::int32_t i = 1; i <= m; ++i) c.x[at(i)] = f * c.x[at(i)];
    }

    if (s.law == 1) {  // m boundaries of m - 1 bins
      r.info.modin = store::InputKind::histogram;
      r.info.modpl = 1;
      c.np = m;
      c.n = std::max(m - 1, 0);
    } else {
      r.info.modin = store::InputKind::points;
      r.info.modpl = 2;
      c.np = m;
      c.n = m;
    }
    return r;
  }
}

}  // namespace detail

EndfResult read_endf(platform::TextFile& f, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c) {
  detail::TextRecords tape(f);
  return detail::read_endf(tape, icurve, xunit, c);
}

EndfResult read_endf(platform::TextFile& f, const std::string& path, std::int32_t icurve,
                     store::EnergyUnit& xunit, store::Curve& c) {
  detail::Tape tape;
  if (tape.open(path)) return detail::read_endf(tape, icurve, xunit, c);
  return read_endf(f, icurve, xunit, c);
}

}  // namespace vanto::readers
