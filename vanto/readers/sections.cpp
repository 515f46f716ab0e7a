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

// One partial distribution of an MF 5 section at one incident energy.
struct Part {
  Table curve;                 // p(E'), as tabulated or computed
  float energy = 0.0F;         // the incident energy it is at
  float weight = 1.0F;         // its probability p(E) at the energy asked for
  std::int32_t lf = 0;
  std::optional<Cont> table;   // LF 1: the TAB1 record of the table read
  std::vector<std::string> lines;  // what is said of it
};

// Reads one partial distribution, from its TAB1 record of p(E) (rec, read
// already) to its last record: at the incident energy asked for (a table
// of LF 1 at the nearest tabulated energy, an analytic law at the energy
// inside its table of parameters), or at its first tabulated energy (of an
// analytic law, the first above U).
// most: the points of a computed spectrum. Not read: why, in one line.
SectionRead read_part(Records& tape, std::string_view rec, std::optional<float> energy, std::int32_t most,
                      const std::string& name, Part& part, std::string& why) {
  const auto p = read_cont(rec);
  if (!p) return broken(Broken::unreadable, rec);
  Table weights;
  if (SectionRead s = read_table(tape, *p, weights); s.broken != Broken::none) {
    if (s.broken == Broken::negative_count) s.bad_record = shown(rec);
    return s;
  }
  const float u = p->c1;
  part.lf = p->l2;

  if (part.lf == 1) {
    Cont t2;
    if (SectionRead s = next_cont(tape, t2); s.broken != Broken::none) return s;
    // The ranges of the incident energies: not needed, the nearest is read.
    for (std::int64_t k = 0; 3 * k < t2.n1; ++k) {
      if (!tape.next()) return broken(Broken::end_of_file);
    }
    // The table of the incident energy nearest to the one asked for (the
    // first of two as near), kept while the others are read past.
    Table next;
    Cont t;
    for (std::int32_t i = 0; i < t2.n2; ++i) {
      if (SectionRead s = next_cont(tape, t); s.broken != Broken::none) return s;
      const bool nearer = i == 0 || (energy && std::abs(static_cast<double>(t.c2) - *energy) <
                                                   std::abs(static_cast<double>(part.table->c2) - *energy));
      if (SectionRead s = read_table(tape, t, nearer ? part.curve : next); s.broken != Broken::none) return s;
      if (nearer) part.table = t;
    }
    if (!part.table) {
      why = " no incident energies in " + name;
      return broken(Broken::not_read);
    }
    part.energy = part.table->c2;
    part.lines.push_back(" LF=1 tabulated spectrum at incident energy " + fmt::PE(12, 4, part.energy) + " eV (" +
                         (energy ? "nearest" : "first") + " of " + fmt::list({t2.n2}).substr(1) + ")");
  } else {
    if (part.lf != 7 && part.lf != 9 && part.lf != 11) {
      why = " LF=" + fmt::I(3, part.lf) + " in " + name + ": of the laws only LF 1, 7, 9 and 11 are read";
      return broken(Broken::not_read);
    }
    AnalyticSpectrum spec;
    spec.law = static_cast<SpectrumLaw>(part.lf);
    spec.u = u;
    Table first, second;
    Cont t;
    if (SectionRead s = next_cont(tape, t); s.broken != Broken::none) return s;
    if (SectionRead s = read_table(tape, t, first); s.broken != Broken::none) return s;
    if (part.lf == 11) {
      if (SectionRead s = next_cont(tape, t); s.broken != Broken::none) return s;
      if (SectionRead s = read_table(tape, t, second); s.broken != Broken::none) return s;
    }
    if (first.x.empty() || (part.lf == 11 && second.x.empty())) {
      why = " no parameters in " + name;
      return broken(Broken::not_read);
    }
    // The incident energy: as given, inside the table of the parameters;
    // else its first energy above U (a threshold reaction's first is U).
    const double lo = std::min(first.x.front(), first.x.back()), hi = std::max(first.x.front(), first.x.back());
    if (energy) {
      spec.e = std::clamp(static_cast<double>(*energy), lo, hi);
    } else {
      const auto above = std::find_if(first.x.begin(), first.x.end(), [u](float e) { return e > u; });
      spec.e = above != first.x.end() ? *above : first.x.front();
    }
    spec.a = table_value(first, spec.e);
    if (part.lf == 11) spec.b = table_value(second, spec.e);
    part.energy = static_cast<float>(spec.e);
    const char* law_name = part.lf == 7 ? " Maxwellian" : part.lf == 9 ? " evaporation" : " Watt";
    part.lines.push_back(" LF=" + fmt::list({part.lf}).substr(1) + law_name + " spectrum at incident energy " +
                         fmt::PE(12, 4, part.energy) + " eV");
    if (part.lf == 11) {
      part.lines.push_back(" a=" + fmt::PE(12, 4, static_cast<float>(spec.a)) + " eV, b=" +
                           fmt::PE(12, 4, static_cast<float>(spec.b)) + " /eV, U=" + fmt::PE(12, 4, u) + " eV");
    } else {
      part.lines.push_back(" theta=" + fmt::PE(12, 4, static_cast<float>(spec.a)) + " eV, U=" + fmt::PE(12, 4, u) +
                           " eV");
    }
    const SpectrumCurve curve = spectrum_curve(spec, most);
    if (curve.x.size() < 2) {
      why = " no spectrum at incident energy " + fmt::PE(12, 4, part.energy) +
            " eV: E - U or the law's parameters are not above 0";
      return broken(Broken::not_read);
    }
    part.lines.push_back(" computed on a grid, normalised to 1 over 0 to E - U");
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
      part.curve.x.push_back(static_cast<float>(curve.x[i]));
      part.curve.y.push_back(static_cast<float>(curve.y[i]));
    }
    part.curve.laws = store::one_law(static_cast<std::int32_t>(curve.x.size()), store::Law::linlin);
  }
  // Its probability at the energy asked for (0 outside its table).
  const float at = energy.value_or(part.energy);
  part.weight = static_cast<float>(store::value(weights.tabulation(), at).value_or(0.0));
  return {};
}

// MF 5: HEAD with NK, then per partial distribution a TAB1 record (U, LF,
// its probability p(E)) and the law's own records: LF 1 a TAB2 record of
// NE incident energies, each a TAB1 record of g(E -> E'); LF 7 and 9 a
// TAB1 record of theta(E); LF 11 TAB1 records of a(E) and b(E). A section
// of several partial distributions gives their sum, each weighted by its
// p(E), lin-lin on the points of all.
SectionRead read_mf5(Records& tape, const SectionStart& st, const Cont& head, std::int32_t head_mt,
                     std::int32_t mat, std::int32_t mt, std::optional<float> pick,
                     const std::vector<std::string>& notes, store::Curve& c) {
  found_lines(head_mt, notes, st);
  const std::string name = section_name(mat, mt, mf_spectra);
  const std::int32_t nk = head.n1;
  if (nk < 1) return not_read(" no partial distributions in " + name);
  if (!st.tab1) return broken(Broken::end_of_file);
  const std::int32_t limit = store::maxpoints();
  std::vector<Part> parts;
  std::optional<float> energy = pick;
  for (std::int32_t k = 0; k < nk; ++k) {
    std::string rec;
    if (k == 0) {
      rec = *st.tab1;
    } else {
      const auto r = tape.next();
      if (!r) return broken(Broken::end_of_file);
      rec = std::string(*r);
    }
    Part part;
    std::string why;
    SectionRead s = read_part(tape, rec, energy, nk == 1 ? limit : std::max(limit / nk, 50), name, part, why);
    if (s.broken == Broken::not_read) return not_read(why);
    if (s.broken != Broken::none) return s;
    // The later ones at the first one's energy when none was asked for.
    if (!energy) energy = part.energy;
    parts.push_back(std::move(part));
  }
  SectionRead s;
  s.law = 2;
  if (nk == 1) {
    Part& part = parts.front();
    for (const std::string& l : part.lines) con::line(l);
    con::line("");
    if (part.table) {
      s.law = part.curve.laws.empty() ? 2 : static_cast<std::int32_t>(part.curve.laws.back().law);
      if (s.law != 1 && s.law != 2) {
        con::lines({" not histogram or linear interpolation law"});
        con::line(" int=" + fmt::I(4, s.law));
        con::line("");
        con::wait_enter();
      }
    }
    con::line(" MAT=" + fmt::I(5, mat) + " MT=" + fmt::I(5, mt) + "  AWR from endf: " + fmt::PE(12, 4, head.c2));
    con::line("");
    s.m = static_cast<std::int32_t>(part.curve.x.size());
    if (part.table) {
      con::line("  NP=" + count_field(6, part.table->n2) + "    INTERVALS:" + fmt::I(6, part.table->n1));
      con::line("");
      // The first pairs, up to the point limit.
      con::line(" number of values read in: " + count_field(5, s.m));
    } else {
      con::line(" number of values computed: " + count_field(5, s.m));
    }
    for (std::int32_t i = 1; i <= s.m; ++i) {
      const auto at = static_cast<std::size_t>(i);
      c.x[at] = part.curve.x[at - 1];
      c.y[at] = part.curve.y[at - 1];
      c.dy[at] = 0.0F;
    }
    s.laws = store::kept_ranges(part.curve.laws, 0, s.m);
    s.pick = fmt::PE(9, 3, part.energy);
    return s;
  }

  // The sum on the points of all partial distributions.
  con::line(" NK=" + fmt::I(3, nk) + " partial distributions, summed with their p(E) at" +
            fmt::PE(12, 4, *energy) + " eV:");
  std::vector<float> xs;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    con::line(" partial distribution" + fmt::I(3, static_cast<std::int32_t>(k + 1)) + ", p(E)=" +
              fmt::PE(12, 4, parts[k].weight) + ":");
    for (const std::string& l : parts[k].lines) con::line(l);
    xs.insert(xs.end(), parts[k].curve.x.begin(), parts[k].curve.x.end());
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  con::line("");
  con::line(" MAT=" + fmt::I(5, mat) + " MT=" + fmt::I(5, mt) + "  AWR from endf: " + fmt::PE(12, 4, head.c2));
  con::line("");
  s.m = static_cast<std::int32_t>(std::min<std::size_t>(xs.size(), static_cast<std::size_t>(limit)));
  con::line(" number of values summed: " + count_field(5, s.m));
  for (std::int32_t i = 1; i <= s.m; ++i) {
    const auto at = static_cast<std::size_t>(i);
    double sum = 0.0;
    for (const Part& part : parts) sum += part.weight * store::value(part.curve.tabulation(), xs[at - 1]).value_or(0.0);
    c.x[at] = xs[at - 1];
    c.y[at] = static_cast<float>(sum);
    c.dy[at] = 0.0F;
  }
  s.laws = store::one_law(s.m, store::Law::linlin);
  s.pick = fmt::PE(9, 3, *energy);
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
