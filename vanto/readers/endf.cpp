// ENDF reader: asks for mat, mt (and MF, the final state or incident
// energy, the temperature), finds the material and the section, and reads
// its curve (energies in eV) into the work arrays (sections.hpp).
#include "vanto/readers/endf.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/console.hpp"
#include "platform/format.hpp"
#include "vanto/readers/directory.hpp"
#include "vanto/readers/sections.hpp"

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

namespace {

// The search from the record after the one read last up to the first
// record that stops goal; head: the offset of the material's first record
// on a tape read at any offset (the search jumps from its directory).
std::optional<std::string_view> search(Records& tape, const Goal& goal, std::optional<std::int64_t> head) {
  if (Tape* t = tape.random_access()) return find_by_directory(*t, goal, head);
  return tape.next_where(col_mat, 9, [&goal](std::string_view f) { return stops(goal, f); });
}

std::optional<std::int32_t> record_mf(std::string_view rec) { return short_int_field(field(rec, col_mf, 2)); }

bool is_header(std::string_view rec, std::int32_t mat) {
  return record_mat(rec) == mat && record_mf(rec) == 1 && record_mt(rec) == 451;
}

// After find_material (its record read last): the records of the header
// up to the one with the material text, read into head. The tape is left
// after them, or before the first record that is not one of the header.
void read_head(Records& tape, std::int32_t mat, MaterialHead& head) {
  head = {};
  tape.backspace();
  auto rec = tape.next();
  if (!rec || !is_header(*rec, mat)) {
    // No header: the material's first record is the first the search
    // compares.
    if (rec) tape.backspace();
    return;
  }
  head.header = true;
  head.lrp = platform::parse_int_field(field(*rec, 23, width));
  if (!(rec = tape.next()) || !is_header(*rec, mat)) {
    if (rec) tape.backspace();
    return;
  }
  // The material's second record gives the format (NFOR): the material
  // text is on the fifth record of an ENDF-6 material, on the fourth of
  // an older one; an ENDF-6 material's fourth record holds TEMP.
  const bool endf6 = is_endf6(*rec);
  const int text = endf6 ? endf6_text_record : old_text_record;
  for (int k = 3; k <= text; ++k) {
    if (!(rec = tape.next()) || !is_header(*rec, mat)) {
      if (rec) tape.backspace();
      return;
    }
    if (endf6 && k == 4) head.temperature = platform::parse_real_field(field(*rec, 1, width));
  }
  const int w = endf6 ? zsymam_width : old_text_width;
  head.text = fmt::text_field(rec->substr(0, static_cast<std::size_t>(w)), w);
}

}  // namespace

bool find_section(Records& tape, const Goal& goal, MaterialHead& head) {
  Tape* const t = tape.random_access();
  const std::int64_t first = t != nullptr ? t->last_start() : 0;  // the record find_material found
  read_head(tape, goal.mat, head);
  const auto rec = search(tape, goal, head.header ? std::optional<std::int64_t>(first) : std::nullopt);
  return rec && record_mat(*rec) == goal.mat;
}

bool find_section(Records& tape, std::int32_t mat, std::int32_t mt, std::string& material_text) {
  MaterialHead head;
  const bool found = find_section(tape, Goal{mat, mt}, head);
  material_text = head.text;
  return found;
}

bool pass_material(Records& tape, std::int32_t mat) {
  Tape* const t = tape.random_access();
  const std::optional<std::int64_t> first = t != nullptr ? std::optional<std::int64_t>(t->last_start()) : std::nullopt;
  const Goal end{mat, no_section, no_section};
  return search(tape, end, first).has_value();
}

namespace {

// The sections that the listing shows, and the reader reads.
constexpr std::int32_t mf_spectra = 5, mf_final_states = 10;
bool listed_file(std::int32_t mf) { return mf == mf_cross_sections || mf == mf_spectra || mf == mf_final_states; }

// From a section's first record (read last), what the listing shows of
// it: NP of its TAB1 record (MF 3); LF of the first partial distribution
// and the count of its table (MF 5); LFS and NP of each final state (MF
// 10). The records read are those of the section only; the tape is left
// inside it or before the next section.
void list_section(Records& tape, std::int32_t mf, TapeSection& sec) {
  tape.backspace();
  const auto first = tape.next();
  if (!first) return;
  const std::string ident(field(*first, col_mat, 9));
  tape.backspace();
  const SectionStart st = section_start(tape);
  const auto in_section = [&ident](std::string_view r) { return field(r, col_mat, 9) == ident; };
  if (st.broken != Broken::none || !st.tab1 || !in_section(*st.tab1)) {
    if (st.tab1 && !in_section(*st.tab1)) tape.backspace();
    return;
  }
  const auto t = read_cont(*st.tab1);
  if (mf == mf_cross_sections) {
    sec.np = platform::parse_int_field(field(*st.tab1, 56, width));
    return;
  }
  // The records of a table, passed over inside the section.
  const auto pass = [&](std::int64_t records) {
    for (std::int64_t k = 0; k < records; ++k) {
      const auto r = tape.next();
      if (!r) return false;
      if (!in_section(*r)) {
        tape.backspace();
        return false;
      }
    }
    return true;
  };
  const auto table_records = [](const Cont& c) {
    return (std::int64_t{std::max(c.n1, 0)} + 2) / 3 + (std::int64_t{std::max(c.n2, 0)} + 2) / 3;
  };
  const auto next_cont = [&]() -> std::optional<Cont> {
    const auto r = tape.next();
    if (!r) return std::nullopt;
    if (!in_section(*r)) {
      tape.backspace();
      return std::nullopt;
    }
    return read_cont(*r);
  };
  const auto head = read_cont(st.head);
  if (mf == mf_final_states) {
    const std::int32_t ns = head ? head->n1 : 0;
    std::optional<Cont> c = t;
    for (std::int32_t i = 0; i < ns; ++i) {
      if (i > 0) c = next_cont();
      if (!c) {
        sec.states.push_back({});
        return;
      }
      sec.states.push_back({c->l2, c->n2});
      if (!pass(table_records(*c))) return;
    }
    return;
  }
  // MF 5: the first partial distribution.
  if (!t) return;
  sec.lf = t->l2;
  if (!pass(table_records(*t))) return;
  const auto law = next_cont();  // LF 1: the TAB2 record (NE); LF 5, 7, 9, 11, 12: the first TAB1
  if (law) sec.np = law->n2;
}

}  // namespace

std::vector<TapeMaterial> list_materials(Records& tape) {
  std::vector<TapeMaterial> out;
  tape.rewind();
  for (;;) {
    // The first record of a material: MAT and MF above 0 (not the tape's
    // first record, nor an end record).
    auto rec = tape.next_where(col_mat, 4, [](std::string_view f) {
      const auto m = short_int_field(f);
      return m && *m > 0;
    });
    if (!rec) return out;
    const auto first_mf = record_mf(*rec);
    if (!first_mf || *first_mf <= 0) continue;
    TapeMaterial t;
    t.mat = *record_mat(*rec);
    const std::int32_t mat = t.mat;
    t.name = fmt::text_field("", zsymam_width);

    // The name: the first text record of MF 1 / MT 451; the temperature
    // from the fourth record of an ENDF-6 header.
    const auto in_header = [mat](std::string_view r) { return is_header(r, mat); };
    if (!in_header(*rec)) {
      tape.backspace();  // a material without that header: its sections come at once
    } else if ((rec = tape.next())) {
      const bool endf6 = is_endf6(*rec);
      const int text = endf6 ? endf6_text_record : first_text_record;
      for (int k = 2; rec && in_header(*rec); ++k) {
        if (endf6 && k == 4) t.temperature = platform::parse_real_field(field(*rec, 1, width));
        if (k == text) {
          t.name = fmt::text_field(rec->substr(0, static_cast<std::size_t>(zsymam_width)), zsymam_width);
          break;
        }
        rec = tape.next();
      }
      if (rec && !in_header(*rec)) tape.backspace();
    }

    // The sections of MF 3, 5 and 10; the records of a later file are
    // passed by the MAT field alone.
    std::int32_t passing_mf = -1, passing_mt = -1;  // the section being passed
    for (;;) {
      rec = tape.next_where(col_mat, 9, [mat, passing_mf, passing_mt](std::string_view f) {
        if (short_int_field(sub(f, col_mat, 4)) != mat) return true;
        const auto mf = short_int_field(sub(f, col_mf, 2));
        if (!mf || *mf < mf_cross_sections) return false;
        if (*mf > mf_final_states) return true;
        if (!listed_file(*mf)) return false;
        const auto mt = short_int_field(sub(f, col_mt, 3));
        return mt != 0 && (*mf != passing_mf || mt != passing_mt);
      });
      if (!rec) break;
      if (record_mat(*rec) != mat) {
        tape.backspace();  // the next material, or an end record
        break;
      }
      const auto mf = record_mf(*rec);
      if (mf && listed_file(*mf)) {
        const auto mt = record_mt(*rec);
        if (!mt) continue;
        passing_mf = *mf;
        passing_mt = *mt;
        TapeSection sec{*mt, std::nullopt, std::nullopt, {}};
        list_section(tape, *mf, sec);
        (*mf == mf_cross_sections ? t.sections : *mf == mf_spectra ? t.spectra : t.reactions).push_back(sec);
        continue;
      }
      rec = tape.next_where(col_mat, 4, [mat](std::string_view f) { return short_int_field(f) != mat; });
      if (rec) tape.backspace();
      break;
    }
    out.push_back(std::move(t));
  }
}

namespace {

// A temperature as the console and the comments show it: "293.6 K".
std::string temperature_text(float kelvin) {
  const std::string f = fmt::F(12, 1, kelvin);
  return std::string(f.substr(f.find_first_not_of(' '))) + " K";
}

// The rows of one file's sections of a material, and the line before
// them (head: " MAT 2600   26-FE- 56  ", the material's part).
void file_lines(std::vector<std::string>& lines, const std::string& head, const std::vector<TapeSection>& secs,
                std::int32_t mf, bool say_none) {
  const auto n = static_cast<std::int32_t>(secs.size());
  const std::string file = " in MF" + fmt::list({mf});
  if (n == 0) {
    if (say_none) lines.push_back(head + fmt::A(4, "no") + " sections" + file);
    return;
  }
  const char* what = mf == mf_cross_sections ? " (MT: NP)" : mf == mf_spectra ? " (MT: LF, NE)" : " (MT/LFS: NP)";
  lines.push_back(head + fmt::I(4, n) + (n == 1 ? " section" : " sections") + file + what);
  const std::size_t per_row = mf == mf_cross_sections ? 6 : 5;
  const auto count = [](const std::optional<std::int32_t>& v, int w) { return v ? fmt::I(w, *v) : fmt::A(w, "?"); };
  std::vector<std::string> entries;
  for (const TapeSection& sec : secs) {
    if (mf == mf_cross_sections) {
      entries.push_back(fmt::I(5, sec.mt) + ":" + count(sec.np, 7));
    } else if (mf == mf_spectra) {
      entries.push_back(fmt::I(5, sec.mt) + ":" + count(sec.lf, 3) + "," + count(sec.np, 5));
    } else if (sec.states.empty()) {
      entries.push_back(fmt::I(5, sec.mt) + "/" + fmt::A(2, "?") + ":" + fmt::A(6, "?"));
    } else {
      for (const TapeSection::State& s : sec.states) {
        entries.push_back(fmt::I(5, sec.mt) + "/" + fmt::A(2, s.lfs ? std::to_string(*s.lfs) : "?") + ":" +
                          count(s.np, 6));
      }
    }
  }
  std::string row;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    row += entries[i];
    if (i % per_row == per_row - 1 || i + 1 == entries.size()) {
      lines.push_back(" " + row);
      row.clear();
    }
  }
}

}  // namespace

std::vector<std::string> listing_lines(const std::vector<TapeMaterial>& materials, std::int32_t mf) {
  std::vector<std::string> lines;
  for (const TapeMaterial& t : materials) {
    // The temperature, where the tape holds the MAT more than once.
    const auto same = std::count_if(materials.begin(), materials.end(),
                                    [&t](const TapeMaterial& o) { return o.mat == t.mat; });
    std::string head = " MAT" + fmt::I(5, t.mat) + "  " + fmt::printable(fmt::text_field(t.name, zsymam_width)) + "  ";
    if (same > 1) head += fmt::A(9, t.temperature ? temperature_text(*t.temperature) : "? K") + "  ";
    if (mf == 0) {
      const bool none = t.sections.empty() && t.spectra.empty() && t.reactions.empty();
      file_lines(lines, head, t.sections, mf_cross_sections, none);
      const std::string more(head.size(), ' ');
      file_lines(lines, t.sections.empty() ? head : more, t.spectra, mf_spectra, false);
      file_lines(lines, t.sections.empty() && t.spectra.empty() ? head : more, t.reactions, mf_final_states,
                 false);
    } else {
      file_lines(lines, head,
                 mf == mf_spectra ? t.spectra : mf == mf_final_states ? t.reactions : t.sections, mf, true);
      // A material without MF 3 (a dosimetry file of MF 10): what it has.
      if (mf == mf_cross_sections && t.sections.empty()) {
        const std::string more(head.size(), ' ');
        file_lines(lines, more, t.spectra, mf_spectra, false);
        file_lines(lines, more, t.reactions, mf_final_states, false);
      }
    }
  }
  const auto count = static_cast<std::int32_t>(materials.size());
  lines.push_back(fmt::list({count}) + (count == 1 ? " material" : " materials") + " on the file");
  lines.push_back("");
  return lines;
}

namespace {

// MTs whose cross section the resonances of MF 2 add to: total, elastic,
// nonelastic, fission (total and first chance), absorption, disappearance,
// capture.
bool resonances_add(std::int32_t mt) {
  for (const std::int32_t m : {1, 2, 3, 18, 19, 27, 101, 102}) {
    if (mt == m) return true;
  }
  return false;
}

// An answer at the mat, mt prompt.
struct Request {
  std::int32_t mat = 0, mt = 0;
  std::int32_t mf = mf_cross_sections;
  std::optional<float> pick;         // MF 10: LFS; MF 5: incident energy (eV)
  std::optional<float> temperature;  // K
};

// A material of the tape with the MAT asked for: what its header tells,
// and where its first record begins (a tape read at any offset).
struct Occurrence {
  MaterialHead head;
  std::optional<std::int64_t> offset;
};

// The occurrences of material mat on the tape from where it is (its
// start), in order: the first, and those that follow it one after the
// other. Material numbers below 1 (the end records) have one.
std::vector<Occurrence> occurrences(Records& tape, std::int32_t mat) {
  std::vector<Occurrence> out;
  while (find_material(tape, mat)) {
    Occurrence o;
    Tape* const t = tape.random_access();
    if (t != nullptr) o.offset = t->last_start();
    read_head(tape, mat, o.head);
    out.push_back(o);
    if (mat <= 0) break;
    const Goal end{mat, no_section, no_section};
    if (!search(tape, end, o.offset)) break;
    // A tape holds its materials in MAT order, so another occurrence of
    // mat (another temperature) is the next material: its first record
    // tells, and the rest of the tape is not searched.
    const auto next = tape.next();
    if (!next || record_mat(*next) != mat) break;
    tape.backspace();
  }
  return out;
}

// The k-th occurrence of material mat (0: the first), left as
// find_material leaves it: on a tape read at any offset by a jump to its
// first record, else searched for from the tape's start.
bool find_occurrence(Records& tape, std::int32_t mat, const std::vector<Occurrence>& occ, std::size_t k) {
  if (Tape* t = tape.random_access(); t != nullptr && occ[k].offset) {
    t->seek(*occ[k].offset);
    const auto rec = t->next();
    if (rec && record_mat(*rec) == mat) return true;
  }
  tape.rewind();
  if (!find_material(tape, mat)) return false;
  for (std::size_t i = 0; i < k; ++i) {
    if (!pass_material(tape, mat) || !find_material(tape, mat)) return false;
  }
  return true;
}

// The occurrence nearest to the temperature asked for (the first of two
// as near, and of those without a temperature); the first when none was.
std::size_t by_temperature(const std::vector<Occurrence>& occ, std::optional<float> kelvin) {
  std::size_t best = 0;
  if (!kelvin) return best;
  const auto distance = [&kelvin](const Occurrence& o) {
    return o.head.temperature ? std::abs(static_cast<double>(*o.head.temperature) - *kelvin)
                              : std::numeric_limits<double>::infinity();
  };
  for (std::size_t i = 1; i < occ.size(); ++i) {
    if (distance(occ[i]) < distance(occ[best])) best = i;
  }
  return best;
}

// The resolved resonance range of the material (the first energy range of
// MF 2 / MT 151: EL, EH of its CONT record), read from the k-th
// occurrence; no value when MF 2 / MT 151 is not on the tape.
struct EnergyRange {
  float lo = 0.0F, hi = 0.0F;
};
std::optional<EnergyRange> resonance_range(Records& tape, std::int32_t mat, const std::vector<Occurrence>& occ,
                                           std::size_t k) {
  if (!find_occurrence(tape, mat, occ, k)) return std::nullopt;
  MaterialHead h;
  if (!find_section(tape, Goal{mat, 151, 2}, h)) return std::nullopt;
  // HEAD (ZA, AWR, 0, 0, NIS, 0), CONT (ZAI, ABN, 0, LFW, NER, 0), CONT
  // (EL, EH, LRU, LRF, NRO, NAPS).
  tape.backspace();
  std::optional<Cont> range;
  for (int i = 0; i < 3; ++i) {
    const auto r = tape.next();
    if (!r || record_mat(*r) != mat || record_mf(*r) != 2 || record_mt(*r) != 151) return std::nullopt;
    range = read_cont(*r);
  }
  if (!range || (range->l1 != 1 && range->l1 != 2)) return std::nullopt;
  return EnergyRange{range->c1, range->c2};
}

// The line said when MF 3 holds only a background to the resonances:
// their range, when MF 2 is on the tape.
std::string background_line(const std::optional<EnergyRange>& r) {
  const std::string what = ": MF 3 is only background (pointwise tapes give the sum)";
  if (!r) return " LRP=1, no MF 2 here" + what;
  return " " + fmt::PE(9, 3, r->lo) + "-" + fmt::PE(9, 3, r->hi) + " eV" + what;
}

}  // namespace

EndfResult read_endf(Records& tape, std::int32_t icurve, store::EnergyUnit& xunit,
                     store::Curve& c) {
  for (;;) {
    tape.rewind();
    con::lines({" endf-format", " terminate plotting reactions by MAT=9999,mt=99", " give mat,mt"});
    Request q;
    // Optional after mat, mt: MF, the final state or incident energy, the
    // temperature (K); each left out keeps the value it has here.
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    float pick = none, kelvin = none;
    // A typo at a terminal is said and asked again; piped, it leaves the
    // tape for the file prompt.
    // MF left out is MF 3 for a section, and every file the listing shows
    // for the listing (0, 0).
    constexpr std::int32_t mf_left_out = std::numeric_limits<std::int32_t>::min();
    std::int32_t mf_typed = mf_left_out;
    if (con::at_terminal()) {
      if (!con::read_values("mat, mt (two integers)", {&q.mat, &q.mt}, {&mf_typed, &pick, &kelvin})) continue;
    } else if (!con::try_read_values({&q.mat, &q.mt}, {&mf_typed, &pick, &kelvin})) {
      return {Outcome::file_prompt, {}, q.mat, q.mt, {}, q.mf, {}};
    }
    if (mf_typed != mf_left_out) {
      q.mf = mf_typed;
    } else if (q.mat == 0 && q.mt == 0) {
      q.mf = 0;
    }
    if (!std::isnan(pick)) q.pick = pick;
    if (!std::isnan(kelvin)) q.temperature = kelvin;
    const std::int32_t mat = q.mat, mt = q.mt, mf = q.mf;
    if (mat == 9999) return {Outcome::end_of_file, {}, mat, mt, {}, mf, {}};
    // The tape is read as it is now: changed since it was opened (or read
    // last), it is opened again and said so.
    if (Tape* t = tape.random_access(); t != nullptr && t->reopen_if_changed()) {
      con::line(" the file has changed: it is read again from its start");
    }
    if (mat == 0 && mt == 0) {  // no material: what is on the tape
      if (mf != 0 && !listed_file(mf)) {
        con::line(" MF=" + fmt::I(3, mf) + ": the listing is of MF 3, 5, 10, or 0 for all three");
        continue;
      }
      for (const std::string& line : listing_lines(list_materials(tape), mf)) con::line(line);
      continue;
    }
    if (!listed_file(mf)) {
      con::line(" MF=" + fmt::I(3, mf) + " is not read: MF 3, 5 and 10 are");
      continue;
    }

    // A material or section that is not on the tape: said, then the
    // prompt again.
    std::string missing = " section MT=" + fmt::I(3, mt) + " of MAT=" + fmt::I(4, mat);
    if (mf != mf_cross_sections) missing += " in MF" + fmt::I(2, mf);
    missing += " is not on the file";
    const std::vector<Occurrence> occ = occurrences(tape, mat);
    if (occ.empty()) {
      con::line(missing);
      continue;
    }
    const std::size_t k = by_temperature(occ, q.temperature);
    std::string found = " found: MAT=" + fmt::I(4, mat);
    if (occ.size() > 1) {
      const std::optional<float>& kelvin_read = occ[k].head.temperature;
      found += " at " + (kelvin_read ? temperature_text(*kelvin_read) : std::string("? K")) + ", " +
               fmt::list({static_cast<std::int32_t>(k + 1)}).substr(1) + " of " +
               fmt::list({static_cast<std::int32_t>(occ.size())}).substr(1) + " on the file";
    }
    con::line(found);

    // MF 3 of a material whose resonances are given as parameters (LRP 1).
    std::vector<std::string> notes;
    if (mf == mf_cross_sections && occ[k].head.lrp == 1 && resonances_add(mt)) {
      notes.push_back(background_line(resonance_range(tape, mat, occ, k)));
    }

    EndfResult r{Outcome::curve, {}, mat, mt, {}, mf, {}};
    MaterialHead head;
    if (!find_occurrence(tape, mat, occ, k) || !find_section(tape, Goal{mat, mt, mf}, head)) {
      con::line(missing);
      continue;
    }
    r.material = head.text;
    if (fmt::trim_right(head.text).empty() && head.temperature) r.material = temperature_text(*head.temperature);

    tape.backspace();  // the section's first record is read again
    SectionRead s = read_section(tape, mat, mt, mf, q.pick, notes, c);
    std::string name = "section MT=" + fmt::I(3, mt) + " of MAT=" + fmt::I(4, mat);
    if (mf != mf_cross_sections) name += " in MF" + fmt::I(2, mf);
    if (s.broken == Broken::not_read) continue;
    if (s.broken == Broken::end_of_file) {
      con::line(" end of file inside " + name + ": no curve read");
      continue;
    }
    if (s.broken == Broken::unreadable) {
      con::line(" unreadable record in " + name + ": " + s.bad_record);
      continue;
    }
    if (s.broken == Broken::negative_count) {
      con::line(" negative NR or NP in " + name + ": " + s.bad_record);
      continue;
    }
    r.pick = s.pick;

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
