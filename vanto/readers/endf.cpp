// ENDF reader: asks for mat, mt, finds the section and reads its TAB1
// cross section (energies in eV) into the work arrays.
#include "vanto/readers/endf.hpp"

#include <algorithm>
#include <utility>

#include "platform/console.hpp"
#include "platform/format.hpp"
#include "vanto/readers/directory.hpp"

namespace vanto::readers {

namespace con = platform::console;
namespace fmt = platform::fmt;

namespace detail {

namespace {

constexpr std::size_t col_mat = 67, col_mf = 71, col_mt = 73;  // MAT 67-70, MF 71-72, MT 73-75
constexpr std::int32_t mf_cross_sections = 3;  // the file (MF) of the tabulated cross sections
constexpr std::size_t width = 11;              // a numeric field of a record

// MF 1 / MT 451, the material's header: its second record holds NFOR in
// the sixth field; an ENDF-6 material (NFOR 6) has its first text record
// fifth, with the name ZSYMAM in columns 1-11. Older tapes have their
// first text record third, and the material text is taken from the fourth.
constexpr std::int32_t nfor_endf6 = 6;
constexpr int endf6_text_record = 5;
constexpr int first_text_record = 3;
constexpr int old_text_record = 4;
constexpr int zsymam_width = 11;
constexpr int old_text_width = 6;

bool is_endf6(std::string_view second_record) {
  return platform::parse_int_field(field(second_record, 56, width)) == nfor_endf6;
}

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
  std::vector<store::LawRange> laws;  // every NBT, INT pair, renumbered to the pairs read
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

  // NR pairs NBT, INT, three a line: all are kept with the curve; the last
  // INT decides how it is read and drawn.
  std::vector<store::LawRange> ranges;
  for (std::int64_t k = 0; 3 * k < *nr; ++k) {
    auto rec = tape.next();
    if (!rec) return end_of_file();
    for (int j = 0; j < 3 && 3 * k + j < *nr; ++j) {
      const auto nbt = platform::parse_int_field(number_field(*rec, 2 * j));
      const auto law = platform::parse_int_field(number_field(*rec, 2 * j + 1));
      if (!nbt || !law) return unreadable(*rec);
      s.law = *law;
      ranges.push_back({*nbt, store::law_of(*law)});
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
  con::line("  NP=" + count_field(6, *np) + "    INTERVALS:" + fmt::I(6, *nr));
  con::line("");

  const std::int32_t limit = store::maxpoints();
  std::int32_t m = *np;
  std::int32_t skipped = 0;
  if (*np > limit) {
    float emin = 0.0F;
    do {
      con::line(" NP=" + count_field(6, *np) + ", give left energy boundary for plot (eV)");
      con::line("");
    } while (!con::read_values("Emin (a real, energy in eV)", {&emin}));
    // Whole data lines (three pairs) whose first energy is <= Emin are
    // skipped. The section's last data line is always kept, so an Emin
    // above the last energy stops at the end of the section.
    const std::int64_t lines = (static_cast<std::int64_t>(*np) + 2) / 3;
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
    con::line(" skipped over " + count_field(5, skipped) + " values, remaining np=" +
              count_field(5, m));
    con::line("");
  }

  m = std::min(m, limit);
  con::line(" number of values read in: " + count_field(5, m));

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
  s.laws = store::kept_ranges(ranges, skipped, m);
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
  const Goal goal{mat, {}};
  if (Tape* t = tape.random_access()) return find_by_directory(*t, goal).has_value();
  return tape.next_where(col_mat, 9, [&goal](std::string_view f) { return stops(goal, f); }).has_value();
}

bool find_section(Records& tape, std::int32_t mat, std::int32_t mt, std::string& material_text) {
  // The test on columns 67-75: true at the section's first record and at
  // the first record of another material (or the material's end record).
  const Goal goal{mat, mt};
  const auto stop = [&goal](std::string_view f) { return stops(goal, f); };
  const auto in_material = [mat](std::string_view rec) { return record_mat(rec) == mat; };

  // The material's second record gives the format (NFOR): the material
  // text is on the fifth record of an ENDF-6 material, on the fourth of
  // an older one.
  Tape* const t = tape.random_access();
  const std::int64_t head = t != nullptr ? t->last_start() : 0;  // the record find_material found
  std::optional<std::string_view> rec;
  if (!(rec = tape.next()) || !in_material(*rec)) return false;
  const bool endf6 = is_endf6(*rec);
  const int text = endf6 ? endf6_text_record : old_text_record;
  for (int k = 3; k < text; ++k) {
    if (!(rec = tape.next()) || !in_material(*rec)) return false;
  }
  if (!(rec = tape.next())) return false;
  const int w = endf6 ? zsymam_width : old_text_width;
  material_text = fmt::text_field(rec->substr(0, static_cast<std::size_t>(w)), w);
  if (!stop(field(*rec, col_mat, 9))) {
    if (t != nullptr) {
      rec = find_by_directory(*t, goal, head);
    } else {
      rec = tape.next_where(col_mat, 9, stop);
    }
  }
  return rec && in_material(*rec);
}

std::vector<TapeMaterial> list_materials(Records& tape) {
  std::vector<TapeMaterial> out;
  tape.rewind();
  const auto mf_of = [](std::string_view rec) { return short_int_field(field(rec, col_mf, 2)); };
  for (;;) {
    // The first record of a material: MAT and MF above 0 (not the tape's
    // first record, nor an end record).
    auto rec = tape.next_where(col_mat, 4, [](std::string_view f) {
      const auto m = short_int_field(f);
      return m && *m > 0;
    });
    if (!rec) return out;
    const auto first_mf = mf_of(*rec);
    if (!first_mf || *first_mf <= 0) continue;
    TapeMaterial t;
    t.mat = *record_mat(*rec);
    const std::int32_t mat = t.mat;
    t.name = fmt::text_field("", zsymam_width);

    // The name: the first text record of MF 1 / MT 451.
    const auto in_header = [mat, &mf_of](std::string_view r) {
      return record_mat(r) == mat && mf_of(r) == 1 && record_mt(r) == 451;
    };
    if (!in_header(*rec)) {
      tape.backspace();  // a material without that header: its sections come at once
    } else if ((rec = tape.next())) {
      const int text = is_endf6(*rec) ? endf6_text_record : first_text_record;
      for (int k = 2; rec && in_header(*rec); ++k) {
        if (k == text) {
          t.name = fmt::text_field(rec->substr(0, static_cast<std::size_t>(zsymam_width)), zsymam_width);
          break;
        }
        rec = tape.next();
      }
      if (rec && !in_header(*rec)) tape.backspace();
    }

    // The sections of MF 3, each with NP of its TAB1 record; the records of
    // a later file are passed by the MAT field alone.
    std::int32_t passing = -1;  // MT of the MF 3 section being passed
    for (;;) {
      rec = tape.next_where(col_mat, 9, [mat, passing](std::string_view f) {
        if (short_int_field(sub(f, col_mat, 4)) != mat) return true;
        const auto mf = short_int_field(sub(f, col_mf, 2));
        if (!mf || *mf < mf_cross_sections) return false;
        if (*mf > mf_cross_sections) return true;
        const auto mt = short_int_field(sub(f, col_mt, 3));
        return mt != 0 && mt != passing;
      });
      if (!rec) break;
      if (record_mat(*rec) != mat) {
        tape.backspace();  // the next material, or an end record
        break;
      }
      if (mf_of(*rec) == mf_cross_sections) {
        const auto mt = record_mt(*rec);
        if (!mt) continue;
        passing = *mt;
        TapeSection sec{*mt, std::nullopt};
        if (auto tab1 = tape.next()) {
          if (record_mat(*tab1) == mat && mf_of(*tab1) == mf_cross_sections &&
              record_mt(*tab1) == *mt) {
            sec.np = platform::parse_int_field(field(*tab1, 56, width));
          } else {
            tape.backspace();
          }
        }
        t.sections.push_back(sec);
        continue;
      }
      rec = tape.next_where(col_mat, 4, [mat](std::string_view f) { return short_int_field(f) != mat; });
      if (rec) tape.backspace();
      break;
    }
    out.push_back(std::move(t));
  }
}

std::vector<std::string> listing_lines(const std::vector<TapeMaterial>& materials) {
  constexpr std::size_t per_row = 6;  // MT: NP pairs a line, 13 columns each
  std::vector<std::string> lines;
  for (const TapeMaterial& t : materials) {
    const auto n = static_cast<std::int32_t>(t.sections.size());
    std::string head = " MAT" + fmt::I(5, t.mat) + "  " + fmt::printable(fmt::text_field(t.name, zsymam_width)) + "  ";
    if (n == 0) {
      lines.push_back(head + fmt::A(4, "no") + " sections in MF 3");
      continue;
    }
    lines.push_back(head + fmt::I(4, n) + (n == 1 ? " section" : " sections") +
                    " in MF 3 (MT: NP)");
    std::string row;
    for (std::size_t i = 0; i < t.sections.size(); ++i) {
      const TapeSection& sec = t.sections[i];
      row += fmt::I(5, sec.mt) + ":" + (sec.np ? fmt::I(7, *sec.np) : fmt::A(7, "?"));
      if (i % per_row == per_row - 1 || i + 1 == t.sections.size()) {
        lines.push_back(" " + row);
        row.clear();
      }
    }
  }
  const auto count = static_cast<std::int32_t>(materials.size());
  lines.push_back(fmt::list({count}) + (count == 1 ? " material" : " materials") + " on the file");
  lines.push_back("");
  return lines;
}

EndfResult read_endf(Records& tape, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c) {
  for (;;) {
    tape.rewind();
    con::lines({" endf-format", " terminate plotting reactions by MAT=9999,mt=99", " give mat,mt"});
    std::int32_t mat = 0, mt = 0;
    // A typo at a terminal is said and asked again; piped, it leaves the
    // tape for the file prompt.
    if (con::at_terminal()) {
      if (!con::read_values("mat, mt (two integers)", {&mat, &mt})) continue;
    } else if (!con::try_read_values({&mat, &mt})) {
      return {Outcome::file_prompt, {}, mat, mt, {}};
    }
    if (mat == 9999) return {Outcome::end_of_file, {}, mat, mt, {}};
    // The tape is read as it is now: changed since it was opened (or read
    // last), it is opened again and said so.
    if (Tape* t = tape.random_access(); t != nullptr && t->reopen_if_changed()) {
      con::line(" the file has changed: it is read again from its start");
    }
    if (mat == 0 && mt == 0) {  // no material: what is on the tape
      for (const std::string& line : listing_lines(list_materials(tape))) con::line(line);
      continue;
    }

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

    Section s = read_section(tape, mat, mt, c);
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
    r.info.xunit = store::converted_unit(store::EnergyUnit::eV, xunit);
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
    r.info.laws = std::move(s.laws);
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
