// The sections of MF 3, 5 and 10 read into the work arrays (sections.hpp).
#include "vanto/readers/sections.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/console.hpp"
#include "platform/format.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/readers/spectra.hpp"

namespace vanto::readers::detail {

namespace con = platform::console;
namespace fmt = platform::fmt;

namespace {

constexpr std::size_t width = 11;   // a numeric field of a record
constexpr std::size_t col_ident = 67;  // MAT, MF, MT in columns 67-75
constexpr std::size_t ident_width = 9;
constexpr std::int32_t mf_spectra = 5, mf_final_states = 10;
// Records at a section's start looked through for its HEAD record.
constexpr int most_text_records = 50;

// Field j (0-based, six a line) of a record of numbers.
std::string_view number_field(std::string_view rec, int j) {
  return field(rec, 1 + width * static_cast<std::size_t>(j), width);
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// A HEAD record: six fields that read, not all blank (a blank record is
// free text, not a HEAD of zeros).
bool reads_as_head(std::string_view rec) {
  return read_cont(rec).has_value() && !blank(field(rec, 1, 6 * width));
}

// A TAB1 record after free text: its six fields read, at least one
// interpolation range and no negative count.
bool reads_as_tab1(std::string_view rec) {
  const auto t = read_cont(rec);
  return t && t->n1 >= 1 && t->n2 >= 0;
}

std::string shown(std::string_view rec) { return fmt::printable(rec.substr(0, 80), 80); }

// "section MT=  5 of MAT=2328", with " in MF10" where the file is not 3.
std::string section_name(std::int32_t mat, std::int32_t mt, std::int32_t mf) {
  std::string s = "section MT=" + fmt::I(3, mt) + " of MAT=" + fmt::I(4, mat);
  if (mf != 3) s += " in MF" + fmt::I(2, mf);
  return s;
}

SectionRead broken(Broken why, std::string_view rec = {}) {
  SectionRead s;
  s.broken = why;
  if (!rec.empty()) s.bad_record = shown(rec);
  return s;
}

SectionRead not_read(const std::string& line) {
  con::line(line);
  con::line("");
  return broken(Broken::not_read);
}

// A table of a TAB1 record held in memory: its points and law ranges.
struct Table {
  std::vector<float> x, y;
  std::vector<store::LawRange> laws;
  store::Tabulation tabulation() const { return {x, y, laws}; }
};

// The NR ranges and NP pairs after a TAB1 record, into a table: at most
// the point limit of a curve, the pairs past it read and passed over.
SectionRead read_table(Records& tape, const Cont& t, Table& out) {
  if (t.n1 < 0 || t.n2 < 0) return broken(Broken::negative_count);
  out = {};
  for (std::int64_t k = 0; 3 * k < t.n1; ++k) {
    auto rec = tape.next();
    if (!rec) return broken(Broken::end_of_file);
    for (int j = 0; j < 3 && 3 * k + j < t.n1; ++j) {
      const auto nbt = platform::parse_int_field(number_field(*rec, 2 * j));
      const auto law = platform::parse_int_field(number_field(*rec, 2 * j + 1));
      if (!nbt || !law) return broken(Broken::unreadable, *rec);
      out.laws.push_back({*nbt, store::law_of(*law)});
    }
  }
  for (std::int32_t i = 0; i < t.n2;) {
    auto rec = tape.next();
    if (!rec) return broken(Broken::end_of_file);
    for (int j = 0; j < 3 && i < t.n2; ++j, ++i) {
      const auto x = platform::parse_real_field(number_field(*rec, 2 * j));
      const auto y = platform::parse_real_field(number_field(*rec, 2 * j + 1));
      if (!x || !y) return broken(Broken::unreadable, *rec);
      if (i < store::maxpoints()) {
        out.x.push_back(*x);
        out.y.push_back(*y);
      }
    }
  }
  return {};
}

// The records of a TAB1 record's ranges and pairs, passed over.
SectionRead skip_table(Records& tape, const Cont& t) {
  if (t.n1 < 0 || t.n2 < 0) return broken(Broken::negative_count);
  const std::int64_t records = (std::int64_t{t.n1} + 2) / 3 + (std::int64_t{t.n2} + 2) / 3;
  for (std::int64_t k = 0; k < records; ++k) {
    if (!tape.next()) return broken(Broken::end_of_file);
  }
  return {};
}

// The next record as a TAB1 (or TAB2) record.
SectionRead next_cont(Records& tape, Cont& out) {
  auto rec = tape.next();
  if (!rec) return broken(Broken::end_of_file);
  const auto t = read_cont(*rec);
  if (!t) return broken(Broken::unreadable, *rec);
  out = *t;
  if (t->n1 < 0 || t->n2 < 0) return broken(Broken::negative_count, *rec);
  return {};
}

// The lines after the section's HEAD record: " found: MT=", the notes,
// and the free-text records passed over.
void found_lines(std::int32_t head_mt, const std::vector<std::string>& notes, const SectionStart& st) {
  con::line(" found: MT=" + fmt::I(4, head_mt));
  for (const std::string& n : notes) con::line(n);
  if (st.text_records > 0) {
    con::line(" " + fmt::list({st.text_records}).substr(1) +
              (st.text_records == 1 ? " free-text record" : " free-text records") +
              " before the HEAD record passed over");
  }
}

// The NR ranges and NP pairs of a TAB1 record (counts nr, np) read into c,
// with the dialogue of the MF 3 reader: the law reported when it is
// neither 1 nor 2, AWR and the counts, the left energy asked for when NP
// is above the point limit, the count of pairs read.
SectionRead read_pairs(Records& tape, std::int32_t nr, std::int32_t np, std::int32_t mat, std::int32_t mt,
                       float awr, std::string_view tab1, store::Curve& c) {
  SectionRead s;
  if (nr < 0 || np < 0) return broken(Broken::negative_count, tab1);

  // NR pairs NBT, INT, three a line: all are kept with the curve; the last
  // INT decides how it is read and drawn.
  std::vector<store::LawRange> ranges;
  for (std::int64_t k = 0; 3 * k < nr; ++k) {
    auto rec = tape.next();
    if (!rec) return broken(Broken::end_of_file);
    for (int j = 0; j < 3 && 3 * k + j < nr; ++j) {
      const auto nbt = platform::parse_int_field(number_field(*rec, 2 * j));
      const auto law = platform::parse_int_field(number_field(*rec, 2 * j + 1));
      if (!nbt || !law) return broken(Broken::unreadable, *rec);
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

  con::line(" MAT=" + fmt::I(5, mat) + " MT=" + fmt::I(5, mt) + "  AWR from endf: " + fmt::PE(12, 4, awr));
  con::line("");
  con::line("  NP=" + count_field(6, np) + "    INTERVALS:" + fmt::I(6, nr));
  con::line("");

  const std::int32_t limit = store::maxpoints();
  std::int32_t m = np;
  std::int32_t skipped = 0;
  if (np > limit) {
    float emin = 0.0F;
    do {
      con::line(" NP=" + count_field(6, np) + ", give left energy boundary for plot (eV)");
      con::line("");
    } while (!con::read_values("Emin (a real, energy in eV)", {&emin}));
    // Whole data lines (three pairs) whose first energy is <= Emin are
    // skipped. The section's last data line is always kept, so an Emin
    // above the last energy stops at the end of the section.
    const std::int64_t lines = (static_cast<std::int64_t>(np) + 2) / 3;
    for (std::int64_t k = 0; k + 1 < lines; ++k) {
      auto rec = tape.next();
      if (!rec) return broken(Broken::end_of_file);
      const auto e = platform::parse_real_field(number_field(*rec, 0));
      if (!e) return broken(Broken::unreadable, *rec);
      if (*e > emin) {
        tape.backspace();
        break;
      }
      skipped += 3;
    }
    m = np - skipped;
    con::line(" skipped over " + count_field(5, skipped) + " values, remaining np=" + count_field(5, m));
    con::line("");
  }

  m = std::min(m, limit);
  con::line(" number of values read in: " + count_field(5, m));

  for (std::int32_t i = 1; i <= m;) {
    auto rec = tape.next();
    if (!rec) return broken(Broken::end_of_file);
    for (int j = 0; j < 3 && i <= m; ++j, ++i) {
      const auto x = platform::parse_real_field(number_field(*rec, 2 * j));
      const auto y = platform::parse_real_field(number_field(*rec, 2 * j + 1));
      if (!x || !y) return broken(Broken::unreadable, *rec);
      c.x[static_cast<std::size_t>(i)] = *x;
      c.y[static_cast<std::size_t>(i)] = *y;
      c.dy[static_cast<std::size_t>(i)] = 0.0F;  // a section has no uncertainties
    }
  }
  s.m = m;
  s.laws = store::kept_ranges(ranges, skipped, m);
  return s;
}

// MF 3: HEAD, then the cross section's TAB1 record.
SectionRead read_mf3(Records& tape, const SectionStart& st, const Cont& head, std::int32_t head_mt,
                     std::int32_t mat, std::int32_t mt, const std::vector<std::string>& notes, store::Curve& c) {
  found_lines(head_mt, notes, st);
  con::line("");
  if (!st.tab1) return broken(Broken::end_of_file);
  const auto t = read_cont(*st.tab1);
  if (!t) return broken(Broken::unreadable, *st.tab1);
  return read_pairs(tape, t->n1, t->n2, mat, mt, head.c2, *st.tab1, c);
}

// MF 10: HEAD with NS, then NS TAB1 records (QM, QI, IZAP, LFS, NR, NP),
// one a final state of the product.
SectionRead read_mf10(Records& tape, const SectionStart& st, const Cont& head, std::int32_t head_mt,
                      std::int32_t mat, std::int32_t mt, std::optional<float> pick,
                      const std::vector<std::string>& notes, store::Curve& c) {
  found_lines(head_mt, notes, st);
  const std::int32_t ns = head.n1;
  std::vector<std::int32_t> states;
  std::optional<std::int32_t> wanted;
  if (pick) wanted = std::abs(*pick) < 1.0E6F ? static_cast<std::int32_t>(std::lround(*pick)) : -1;
  for (std::int32_t i = 0; i < ns; ++i) {
    Cont t;
    std::string rec;
    if (i == 0) {
      if (!st.tab1) return broken(Broken::end_of_file);
      const auto r = read_cont(*st.tab1);
      if (!r) return broken(Broken::unreadable, *st.tab1);
      t = *r;
      rec = *st.tab1;
    } else {
      auto r = tape.next();
      if (!r) return broken(Broken::end_of_file);
      rec = std::string(*r);
      const auto rc = read_cont(rec);
      if (!rc) return broken(Broken::unreadable, rec);
      t = *rc;
    }
    if (t.n1 < 0 || t.n2 < 0) return broken(Broken::negative_count, rec);
    states.push_back(t.l2);
    if (wanted ? t.l2 == *wanted : i == 0) {
      con::line(" final state LFS=" + fmt::I(3, t.l2) + " (" + fmt::list({i + 1}).substr(1) + " of " +
                fmt::list({ns}).substr(1) + "), product ZAP=" + fmt::I(7, static_cast<std::int32_t>(t.l1)) +
                ", QI=" + fmt::PE(12, 4, t.c2) + " eV");
      con::line("");
      SectionRead s = read_pairs(tape, t.n1, t.n2, mat, mt, head.c2, rec, c);
      s.pick = "LFS=" + fmt::I(5, t.l2);
      return s;
    }
    if (SectionRead s = skip_table(tape, t); s.broken != Broken::none) return s;
  }
  std::string line = " no final state LFS=" + fmt::I(3, wanted.value_or(0)) + " in " + section_name(mat, mt, mf_final_states);
  if (!states.empty()) {
    line += ": LFS";
    for (const std::int32_t l : states) line += " " + fmt::list({l}).substr(1);
  }
  return not_read(line);
}

// A table's value at x by its law, x held inside its range.
double table_value(const Table& t, double x) {
  if (t.x.empty()) return 0.0;
  const double lo = std::min(t.x.front(), t.x.back()), hi = std::max(t.x.front(), t.x.back());
  return store::value(t.tabulation(), std::clamp(x, lo, hi)).value_or(0.0);
}

// MF 5: HEAD with NK, then per partial distribution a TAB1 record (U, LF,
// its probability p(E)) and the law's own records: LF 1 a TAB2 record of
// NE incident energies, each a TAB1 record of g(E -> E'); LF 7 and 9 a
// TAB1 record of theta(E); LF 11 TAB1 records of a(E) and b(E).
SectionRead read_mf5(Records& tape, const SectionStart& st, const Cont& head, std::int32_t head_mt,
                     std::int32_t mat, std::int32_t mt, std::optional<float> pick,
                     const std::vector<std::string>& notes, store::Curve& c) {
  found_lines(head_mt, notes, st);
  const std::string name = section_name(mat, mt, mf_spectra);
  if (head.n1 != 1) {
    return not_read(" NK=" + fmt::I(3, head.n1) + " partial distributions in " + name +
                    ": only sections of one are read");
  }
  if (!st.tab1) return broken(Broken::end_of_file);
  const auto p = read_cont(*st.tab1);
  if (!p) return broken(Broken::unreadable, *st.tab1);
  if (SectionRead s = skip_table(tape, *p); s.broken != Broken::none) {
    if (s.broken == Broken::negative_count) s.bad_record = shown(*st.tab1);
    return s;
  }
  const float u = p->c1;
  const std::int32_t lf = p->l2;

  if (lf == 1) {
    Cont t2;
    if (SectionRead s = next_cont(tape, t2); s.broken != Broken::none) return s;
    // The ranges of the incident energies: not needed, the nearest is read.
    for (std::int64_t k = 0; 3 * k < t2.n1; ++k) {
      if (!tape.next()) return broken(Broken::end_of_file);
    }
    // The table of the incident energy nearest to the one asked for (the
    // first of two as near), kept while the others are read past.
    Table tab, next;
    Cont chosen, t;
    for (std::int32_t i = 0; i < t2.n2; ++i) {
      if (SectionRead s = next_cont(tape, t); s.broken != Broken::none) return s;
      const bool nearer = i == 0 || (pick && std::abs(static_cast<double>(t.c2) - *pick) <
                                                 std::abs(static_cast<double>(chosen.c2) - *pick));
      if (SectionRead s = read_table(tape, t, nearer ? tab : next); s.broken != Broken::none) return s;
      if (nearer) chosen = t;
    }
    if (t2.n2 < 1) return not_read(" no incident energies in " + name);
    con::line(" LF=1 tabulated spectrum at incident energy " + fmt::PE(12, 4, chosen.c2) + " eV (" +
              (pick ? "nearest" : "first") + " of " + fmt::list({t2.n2}).substr(1) + ")");
    con::line("");
    const auto law = tab.laws.empty() ? 2 : static_cast<std::int32_t>(tab.laws.back().law);
    if (law != 1 && law != 2) {
      con::lines({" not histogram or linear interpolation law"});
      con::line(" int=" + fmt::I(4, law));
      con::line("");
      con::wait_enter();
    }
    con::line(" MAT=" + fmt::I(5, mat) + " MT=" + fmt::I(5, mt) + "  AWR from endf: " + fmt::PE(12, 4, head.c2));
    con::line("");
    con::line("  NP=" + count_field(6, chosen.n2) + "    INTERVALS:" + fmt::I(6, chosen.n1));
    con::line("");
    // The first pairs, up to the point limit.
    const auto m = static_cast<std::int32_t>(tab.x.size());
    con::line(" number of values read in: " + count_field(5, m));
    for (std::int32_t i = 1; i <= m; ++i) {
      const auto at = static_cast<std::size_t>(i);
      c.x[at] = tab.x[at - 1];
      c.y[at] = tab.y[at - 1];
      c.dy[at] = 0.0F;
    }
    SectionRead s;
    s.m = m;
    s.law = law;
    s.laws = store::kept_ranges(tab.laws, 0, m);
    s.pick = fmt::PE(9, 3, chosen.c2);
    return s;
  }

  if (lf != 7 && lf != 9 && lf != 11) {
    return not_read(" LF=" + fmt::I(3, lf) + " in " + name + ": of the laws only LF 1, 7, 9 and 11 are read");
  }
  AnalyticSpectrum spec;
  spec.law = static_cast<SpectrumLaw>(lf);
  spec.u = u;
  Table first, second;
  Cont t;
  if (SectionRead s = next_cont(tape, t); s.broken != Broken::none) return s;
  if (SectionRead s = read_table(tape, t, first); s.broken != Broken::none) return s;
  if (lf == 11) {
    if (SectionRead s = next_cont(tape, t); s.broken != Broken::none) return s;
    if (SectionRead s = read_table(tape, t, second); s.broken != Broken::none) return s;
  }
  if (first.x.empty() || (lf == 11 && second.x.empty())) return not_read(" no parameters in " + name);
  // The incident energy: as given, inside the table of the parameters.
  const double lo = std::min(first.x.front(), first.x.back()), hi = std::max(first.x.front(), first.x.back());
  spec.e = pick ? std::clamp(static_cast<double>(*pick), lo, hi) : static_cast<double>(first.x.front());
  spec.a = table_value(first, spec.e);
  if (lf == 11) spec.b = table_value(second, spec.e);
  const char* law_name = lf == 7 ? " Maxwellian" : lf == 9 ? " evaporation" : " Watt";
  con::line(" LF=" + fmt::list({lf}).substr(1) + law_name + " spectrum at incident energy " +
            fmt::PE(12, 4, static_cast<float>(spec.e)) + " eV");
  if (lf == 11) {
    con::line(" a=" + fmt::PE(12, 4, static_cast<float>(spec.a)) + " eV, b=" +
              fmt::PE(12, 4, static_cast<float>(spec.b)) + " /eV, U=" + fmt::PE(12, 4, u) + " eV");
  } else {
    con::line(" theta=" + fmt::PE(12, 4, static_cast<float>(spec.a)) + " eV, U=" + fmt::PE(12, 4, u) + " eV");
  }
  const SpectrumCurve curve = spectrum_curve(spec, store::maxpoints());
  if (curve.x.size() < 2) {
    return not_read(" no spectrum: E - U or the law's parameters are not above 0");
  }
  con::line(" computed on a grid, normalised to 1 over 0 to E - U");
  con::line("");
  con::line(" MAT=" + fmt::I(5, mat) + " MT=" + fmt::I(5, mt) + "  AWR from endf: " + fmt::PE(12, 4, head.c2));
  con::line("");
  const auto m = static_cast<std::int32_t>(curve.x.size());
  con::line(" number of values computed: " + count_field(5, m));
  for (std::int32_t i = 1; i <= m; ++i) {
    const auto at = static_cast<std::size_t>(i);
    c.x[at] = static_cast<float>(curve.x[at - 1]);
    c.y[at] = static_cast<float>(curve.y[at - 1]);
    c.dy[at] = 0.0F;
  }
  SectionRead s;
  s.m = m;
  s.law = 2;
  s.laws = store::one_law(m, store::Law::linlin);
  s.pick = fmt::PE(9, 3, static_cast<float>(spec.e));
  return s;
}

}  // namespace

std::optional<Cont> read_cont(std::string_view rec) {
  const auto c1 = platform::parse_real_field(number_field(rec, 0));
  const auto c2 = platform::parse_real_field(number_field(rec, 1));
  const auto l1 = platform::parse_int_field(number_field(rec, 2));
  const auto l2 = platform::parse_int_field(number_field(rec, 3));
  const auto n1 = platform::parse_int_field(number_field(rec, 4));
  const auto n2 = platform::parse_int_field(number_field(rec, 5));
  if (!c1 || !c2 || !l1 || !l2 || !n1 || !n2) return std::nullopt;
  return Cont{*c1, *c2, *l1, *l2, *n1, *n2};
}

SectionStart section_start(Records& tape) {
  SectionStart st;
  const auto first = tape.next();
  if (!first) {
    st.broken = Broken::end_of_file;
    return st;
  }
  const std::string r0(*first);
  if (reads_as_head(r0)) {
    st.head = r0;
    if (const auto t = tape.next()) st.tab1 = std::string(*t);
    return st;
  }
  // Free text before the HEAD record: the first record of the section
  // that reads as a HEAD record, followed by one that reads as a TAB1
  // record.
  const std::string ident(field(r0, col_ident, ident_width));
  std::string before;  // the record before the one read, from the second on
  for (int i = 1; i <= most_text_records + 1; ++i) {
    const auto r = tape.next();
    if (!r || field(*r, col_ident, ident_width) != ident) break;
    if (i >= 2 && reads_as_head(before) && reads_as_tab1(*r)) {
      st.text_records = i - 1;
      st.head = before;
      st.tab1 = std::string(*r);
      return st;
    }
    before.assign(*r);
  }
  st.broken = Broken::unreadable;
  st.bad_record = shown(r0);
  return st;
}

SectionRead read_section(Records& tape, std::int32_t mat, std::int32_t mt, std::int32_t mf,
                         std::optional<float> pick, const std::vector<std::string>& notes,
                         store::Curve& c) {
  const SectionStart st = section_start(tape);
  if (st.broken == Broken::end_of_file) return broken(Broken::end_of_file);
  if (st.broken != Broken::none) {
    SectionRead s = broken(st.broken);
    s.bad_record = st.bad_record;
    return s;
  }
  const auto head = read_cont(st.head);
  const auto head_mt = platform::parse_int_field(field(st.head, 73, 3));
  if (!head || !head_mt) return broken(Broken::unreadable, st.head);
  if (mf == mf_final_states) return read_mf10(tape, st, *head, *head_mt, mat, mt, pick, notes, c);
  if (mf == mf_spectra) return read_mf5(tape, st, *head, *head_mt, mat, mt, pick, notes, c);
  return read_mf3(tape, st, *head, *head_mt, mat, mt, notes, c);
}

}  // namespace vanto::readers::detail
