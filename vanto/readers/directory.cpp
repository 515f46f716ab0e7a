// The section search by the directory: where a material's records lie,
// as its directory (or an MF 3 section's TAB1 record) gives them, and the
// verified landings of the jumps (directory.hpp). Offsets are bytes from
// the tape's start; lines are records counted from a material's first
// record.
#include "vanto/readers/directory.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/format.hpp"

namespace vanto::readers::detail {

namespace {

constexpr std::size_t col_mat = 67;      // MAT 67-70, MF 71-72, MT 73-75
constexpr std::size_t ident_width = 9;
constexpr std::size_t col_ns = 76;       // the sequence number, 76-80
constexpr std::size_t ns_width = 5;
constexpr std::size_t width = 11;        // a numeric field of a record
constexpr std::int64_t ns_modulus = 100000;
constexpr std::int32_t ns_send = 99999;  // a SEND record's sequence number where sections are numbered each
constexpr std::int32_t nfor_endf6 = 6;
constexpr std::int32_t mf_cross_sections = 3;
constexpr std::int32_t max_mf = 99, max_mt = 999;
constexpr std::int64_t max_entries = 100000;  // directory records believed
constexpr std::int64_t shortest_line = 76;    // 75 columns and the line end
// Landings that may fail in one material before the rest of it is read
// record by record (each costs a read).
constexpr int max_failures = 4;
// Bytes wanted after a landing, should they have to be read: a few
// records (a section's TAB1 record; the records read after them come in
// growing reads), and after a material's end the next material's header
// and, mostly, its directory (one read costs less than two).
constexpr std::int64_t records_after = 6;
constexpr std::size_t after_material = 1024;
// Bytes read where the search goes on record by record after a jump that
// did not come off, should they have to be read.
constexpr std::size_t resume_read = 1024;

// MAT, MF and MT of a record.
struct Ident {
  std::int32_t mat = 0, mf = 0, mt = 0;
  bool operator==(const Ident&) const = default;
};

std::string_view part(std::string_view f, std::size_t at, std::size_t n) {
  return at < f.size() ? f.substr(at, n) : std::string_view{};
}

// A few columns of blanks, an optional minus and digits, as
// platform::parse_int_field reads them; false for any other form.
bool plain_int(const char* p, std::size_t n, std::int32_t& out) {
  std::size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  const bool neg = i < n && p[i] == '-';
  if (neg) ++i;
  if (i == n) {
    out = 0;
    return !neg;
  }
  std::int32_t v = 0;
  for (; i < n; ++i) {
    const auto d = static_cast<unsigned char>(p[i]) - static_cast<unsigned>('0');
    if (d > 9) return false;
    v = v * 10 + static_cast<std::int32_t>(d);
  }
  out = neg ? -v : v;
  return true;
}

// From columns 67-75 (no value when a field cannot be read). The plain
// form of the three is read here, anything else by the field reader: the
// search reads these columns of every record it lands on or stops at.
std::optional<Ident> ident_of(std::string_view f) {
  Ident id;
  if (f.size() == ident_width && plain_int(f.data(), 4, id.mat) && plain_int(f.data() + 4, 2, id.mf) &&
      plain_int(f.data() + 6, 3, id.mt)) {
    return id;
  }
  const auto mat = platform::parse_int_field(part(f, 0, 4));
  const auto mf = platform::parse_int_field(part(f, 4, 2));
  const auto mt = platform::parse_int_field(part(f, 6, 3));
  if (!mat || !mf || !mt) return std::nullopt;
  return Ident{*mat, *mf, *mt};
}

std::optional<Ident> ident_of_record(std::string_view rec) {
  return ident_of(field(rec, col_mat, ident_width));
}

// The record begins a section: a material's record that is not an end
// record (SEND, FEND, MEND).
bool opens_section(std::string_view f) {
  const auto id = ident_of(f);
  return id && id->mat > 0 && id->mf > 0 && id->mt > 0;
}

// Columns 76-80 where they hold a number.
std::optional<std::int32_t> sequence(std::string_view rec) {
  const std::string_view f = field(rec, col_ns, ns_width);
  if (f.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
  return platform::parse_int_field(f);
}

std::optional<std::int32_t> int_at(std::string_view rec, std::size_t first) {
  return platform::parse_int_field(field(rec, first, width));
}

// A count of a directory record (11 columns, in words as count_columns
// gives them): blanks, then 1 to 8 digits to its end; no_count otherwise
// (the directory is then not used). The eight columns 4-11 are read as one
// word: a few thousand directory records are read per search, and this is
// a fifth of the search's time when read column by column. (A plain
// integer comes back, not an optional: returning one costs a stall.)
constexpr std::int32_t no_count = -1;
inline std::int32_t count_value(std::uint64_t lead, std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  if ((lead & 0xFFFFFFU) != 0x202020U) return no_count;  // columns 1-3 blank
  const std::uint64_t t = w ^ (0x30 * ones);  // a digit gives 0-9, a blank 0x10
  const std::uint64_t high = t & (0xF0 * ones), low = t & (0x0F * ones);
  if ((high & ~(0x10 * ones)) != 0) return no_count;
  const std::uint64_t blank = high >> 4;  // 1 in each blank byte
  if ((blank & low) != 0 || ((low + 0x06 * ones) & (0xF0 * ones)) != 0) return no_count;
  const std::uint64_t blanks = blank * 0xFF;
  if ((blanks & (blanks + 1)) != 0 || blanks == ~std::uint64_t{0}) return no_count;  // blanks, then digits
  // The eight digits (blanks as zeros) to one number, pairs, fours, eight.
  std::uint64_t v = (low * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FFU) * 6553601) >> 16;
  v = ((v & 0x0000FFFF0000FFFFU) * 42949672960001U) >> 32;
  return static_cast<std::int32_t>(v);
}

// The columns of a count as two words: 1-8 and 4-11, the first column in
// the lowest byte.
struct CountColumns {
  std::uint64_t lead = 0, tail = 0;
};
CountColumns count_columns(const char* p) {
  CountColumns c;
  std::memcpy(&c.lead, p, 8);
  std::memcpy(&c.tail, p + 3, 8);
  return c;
}
inline std::int32_t count_field(const char* p) {
  const CountColumns c = count_columns(p);
  return count_value(c.lead, c.tail);
}

// A section the directory lists, and the line of its first record. Its
// MT is read when a search needs it (a material search passes a material
// by its counts alone).
struct Entry {
  std::int32_t mf = 0, mt = 0, nc = 0;  // mt 0: not read yet
  std::int64_t line = 0;
  CountColumns mt_columns;
};

// The material the search is in.
struct Material {
  std::int32_t mat = -1;             // none yet
  bool has_directory = false;        // the search's entries are its directory
  bool mts_read = false;             // and their MTs are read
  std::vector<std::int64_t> failed;  // landings that did not verify
  int failures = 0;
};

// A landing the directory gives: the line of its record, the MAT, MF and
// MT of the record before it and of its own, and its sequence number where
// sections are numbered each.
struct Target {
  std::int64_t line = 0;
  Ident before, at;
  std::int32_t restart = 0;
  std::size_t ahead = 0;  // bytes wanted from the landing on
};

class Search {
 public:
  Search(Tape& tape, const Goal& goal) : t_(tape), goal_(goal) {}
  std::optional<std::string_view> run(std::optional<std::int64_t> material_head);

 private:
  // Where the tape goes on when a jump does not come off: the next record
  // to read, and the columns 67-75 of the one before it.
  struct Resume {
    std::int64_t at = 0;
    std::string prev;
    bool has_prev = false;
  };
  // Where a jump begins: a verified record that opens a section.
  struct From {
    std::int64_t at = 0;       // its offset
    std::int64_t stride = 0;   // bytes of its line, line end included
    Ident id;
    std::optional<std::int32_t> ns;
  };

  bool stops_here(std::string_view f) const { return stops(goal_, f); }
  bool jump(const From& from, const Resume& resume);
  bool jump_by_directory(const From& from, std::size_t k);
  bool hop_section(const From& from);
  bool try_landing(const From& from, const Target& to, std::int64_t lines);
  bool land(std::int64_t offset, std::int64_t stride, const Ident& before, const Ident& at,
            std::optional<std::int32_t> ns_from, std::int64_t lines, std::int32_t restart,
            std::size_t ahead);
  bool load(std::int64_t head);
  bool read_mts();
  void resume(const Resume& r);

  Tape& t_;
  const Goal goal_;
  Material m_;
  std::vector<Entry> entries_;  // the directory of m_, when it has one
  std::int64_t floor_ = 0;      // no landing before this offset: the records there are read
  std::string prev_;            // columns 67-75 of the record before the next one read
  bool has_prev_ = false;       // false at the tape's start
};

void Search::resume(const Resume& r) {
  t_.seek(r.at, resume_read);
  prev_ = r.prev;
  has_prev_ = r.has_prev;
}

std::optional<std::string_view> Search::run(std::optional<std::int64_t> material_head) {
  const std::optional<std::int64_t> here = t_.tell();
  if (!here) {
    return t_.next_where(col_mat, ident_width, [this](std::string_view f) { return stops_here(f); });
  }
  // The columns of the record before the next one: the record read last.
  if (*here > 0 && t_.last_start() < *here) {
    t_.seek(t_.last_start());
    if (const auto r = t_.next()) {
      prev_.assign(field(*r, col_mat, ident_width));
      has_prev_ = true;
    }
    t_.seek(*here);
  }
  if (material_head && *material_head < *here) {
    // From the material's first record, whose records up to here the
    // caller has read.
    const Resume back{*here, prev_, has_prev_};
    bool jumped = false;
    if (load(*material_head)) {
      t_.seek(*material_head);
      const auto head = t_.next();
      const auto after = t_.tell();
      if (head && after) {
        const From from{*material_head, *after - *material_head, Ident{m_.mat, 1, 451}, sequence(*head)};
        jumped = jump(from, back);
      }
    }
    if (!jumped) resume(back);
  }
  for (;;) {
    // Stops at the record wanted, and at each record that opens a
    // section (its columns differ from those before it): a jump may
    // begin there.
    auto rec = t_.next_where(col_mat, ident_width, [this](std::string_view f) {
      const bool changed = !has_prev_ || f != prev_;
      prev_.assign(f);
      has_prev_ = true;
      return stops_here(f) || (changed && opens_section(f));
    });
    if (!rec) return std::nullopt;
    const std::string_view f = field(*rec, col_mat, ident_width);
    if (stops_here(f)) return rec;
    const auto after = t_.tell();
    const auto id = ident_of(f);
    if (!after || !id) continue;
    const From from{t_.last_start(), *after - t_.last_start(), *id, sequence(*rec)};
    jump(from, Resume{*after, std::string(f), true});
  }
}

// From a record that opens a section: the farthest landing the directory
// allows, else one by the section's TAB1 record. False (and the tape back
// at resume) when none comes off.
bool Search::jump(const From& from, const Resume& resume_at) {
  if (m_.mat != from.id.mat) {
    m_.mat = from.id.mat;
    m_.has_directory = false;
    m_.mts_read = false;
    m_.failed.clear();
    m_.failures = 0;
  }
  // In a section search the records of another material stop it: no jump
  // passes them.
  if (goal_.mt && from.id.mat != goal_.mat) {
    resume(resume_at);
    return false;
  }
  floor_ = resume_at.at;
  if (m_.failures < max_failures) {
    if (from.id.mf == 1 && from.id.mt == 451 && !m_.has_directory && !load(from.at)) ++m_.failures;
    // From the material's first record a material search needs no MT.
    const bool from_head = from.id.mf == 1 && from.id.mt == 451;
    if (m_.has_directory && ((from_head && !goal_.mt) || read_mts())) {
      const auto k = std::find_if(entries_.begin(), entries_.end(), [&from](const Entry& e) {
        return e.mf == from.id.mf && e.mt == from.id.mt;
      });
      if (k != entries_.end() && jump_by_directory(from, static_cast<std::size_t>(k - entries_.begin()))) {
        return true;
      }
    }
    if (from.id.mf == mf_cross_sections && hop_section(from)) return true;
  }
  resume(resume_at);
  return false;
}

// Landings in the order tried: the first record after the present one
// that the search would stop at, as the directory describes the records
// (the section wanted, else the MEND record), then the end of the present
// file, then the end of the present section. (The section wanted is one
// of the goal's file; a material's end, no_section, is none.)
bool Search::jump_by_directory(const From& from, std::size_t k) {
  const std::int32_t mat = m_.mat;
  const Entry& here = entries_[k];
  const auto send_of = [mat](const Entry& e) {
    return Target{e.line + e.nc, {mat, e.mf, e.mt}, {mat, e.mf, 0}, ns_send, 0};
  };
  const Entry& last = entries_.back();
  const Target mend{last.line + last.nc + 2, {mat, 0, 0}, {0, 0, 0}, 0, after_material};
  std::optional<Target> stop, file_end;
  if (goal_.mt && *goal_.mt == 0 && here.mf == goal_.mf) stop = send_of(here);
  for (std::size_t j = k + 1; !stop && j < entries_.size(); ++j) {
    const Entry& before = entries_[j - 1];
    const Entry& e = entries_[j];
    if (e.mf != before.mf && !file_end) {
      file_end = Target{e.line - 1, {mat, before.mf, 0}, {mat, 0, 0}, 0, 0};
    }
    if (goal_.mt && e.mf == goal_.mf) {
      if (e.mt == *goal_.mt) {
        stop = Target{e.line, e.mf != before.mf ? Ident{mat, 0, 0} : Ident{mat, before.mf, 0}, {mat, e.mf, e.mt}, 1, 0};
      } else if (*goal_.mt == 0) {
        stop = send_of(e);
      }
    }
  }
  if (!stop) stop = mend;
  if (!file_end) file_end = Target{mend.line - 1, {mat, last.mf, 0}, {mat, 0, 0}, 0, 0};
  Target tries[3] = {*stop};
  std::size_t n = 1;
  if (file_end->line < stop->line) tries[n++] = *file_end;
  const Target own_send = send_of(here);
  if (own_send.line < tries[n - 1].line) tries[n++] = own_send;
  for (std::size_t i = 0; i < n; ++i) {
    if (m_.failures >= max_failures) return false;
    if (try_landing(from, tries[i], tries[i].line - here.line)) return true;
  }
  return false;
}

// An MF 3 section's length from its TAB1 record (NR in columns 45-55, NP
// in 56-66): the HEAD and TAB1 records, the interpolation ranges three to
// a line, the pairs three to a line; its SEND record follows.
bool Search::hop_section(const From& from) {
  t_.seek(from.at, static_cast<std::size_t>(3 * from.stride));
  const auto head = t_.next();
  if (!head) return false;
  const std::string head_field(field(*head, col_mat, ident_width));
  const auto tab1 = t_.next();
  if (!tab1 || field(*tab1, col_mat, ident_width) != head_field || t_.tell() != from.at + 2 * from.stride) {
    return false;  // not a TAB1 record of the section, or not of one length
  }
  const auto nr = int_at(*tab1, 45);
  const auto np = int_at(*tab1, 56);
  if (!nr || !np || *nr < 0 || *np < 0) return false;
  const std::int64_t lines = 2 + (std::int64_t{*nr} + 2) / 3 + (std::int64_t{*np} + 2) / 3;
  const Target send{lines, from.id, {from.id.mat, from.id.mf, 0}, ns_send, 0};
  return try_landing(from, send, lines);
}

bool Search::try_landing(const From& from, const Target& to, std::int64_t lines) {
  const std::int64_t offset = from.at + lines * from.stride;
  if (offset < floor_) return false;
  if (std::find(m_.failed.begin(), m_.failed.end(), offset) != m_.failed.end()) return false;
  const std::size_t ahead = to.ahead > 0 ? to.ahead : static_cast<std::size_t>(records_after * from.stride);
  if (land(offset, from.stride, to.before, to.at, from.ns, lines, to.restart, ahead)) return true;
  m_.failed.push_back(offset);
  ++m_.failures;
  return false;
}

// Verifies a landing at offset, lines records after a record with
// sequence number ns_from: a record starts there (a line end before the
// record before it, of the same stride) with the MAT, MF and MT of at, the
// record before has those of before, and the sequence number, where both
// have one, is ns_from + lines or restart (numbered again from this
// record). The tape is left with the landing record next. ahead: the
// bytes wanted from the landing on, should they have to be read.
bool Search::land(std::int64_t offset, std::int64_t stride, const Ident& before, const Ident& at,
                  std::optional<std::int32_t> ns_from, std::int64_t lines, std::int32_t restart,
                  std::size_t ahead) {
  const std::int64_t line_end = offset - stride - 1;
  if (line_end < 0) return false;
  t_.seek(line_end, static_cast<std::size_t>(stride + 1) + ahead);
  const auto end = t_.next();
  if (!end || !end->empty() || t_.tell() != line_end + 1) return false;
  const auto r1 = t_.next();
  if (!r1 || t_.tell() != offset || ident_of_record(*r1) != before) return false;
  std::string before_field(field(*r1, col_mat, ident_width));
  const auto r2 = t_.next();
  if (!r2 || ident_of_record(*r2) != at) return false;
  if (const auto ns = sequence(*r2); ns && ns_from) {
    if (*ns != restart && *ns != (*ns_from + lines) % ns_modulus) return false;
  }
  t_.seek(offset);
  prev_ = std::move(before_field);
  has_prev_ = true;
  return true;
}

// The directory of the material whose first record is at head: the
// header's records (of one length), NWD text records and NXC directory
// records (MF, MT, NC in columns 23-55), in ascending order, the first MF
// 1 / MT 451 itself with NC = its own records, then its SEND record.
// ENDF-6 (NFOR 6 in the second record) gives NWD, NXC in the fourth
// record; older formats give NWD in the second and NXC in the first.
bool Search::load(std::int64_t head) {
  m_.has_directory = false;
  constexpr std::size_t header_bytes = 5 * 82;  // five records of 80 columns with CR LF
  t_.seek(head, header_bytes);
  const auto h = t_.next();
  const auto after = t_.tell();
  if (!h || !after) return false;
  const std::int64_t stride = *after - head;
  const auto id = ident_of_record(*h);
  if (stride < shortest_line || !id || id->mat <= 0 || id->mf != 1 || id->mt != 451) return false;
  m_.mat = id->mat;
  const auto ns_head = sequence(*h);
  const auto nxc_old = int_at(*h, 56);

  // A record of the header: of the head's length, its columns 67-75 those
  // of the head.
  const std::string head_field(field(*h, col_mat, ident_width));
  const auto header_record = [this, &head_field, stride]() -> std::optional<std::string_view> {
    const std::int64_t start = *t_.tell();
    auto r = t_.next();
    if (!r || t_.tell() != start + stride || field(*r, col_mat, ident_width) != head_field) return std::nullopt;
    return r;
  };
  const auto r2 = header_record();
  if (!r2) return false;
  std::optional<std::int32_t> nwd, nxc;
  std::int64_t header = 2;
  if (int_at(*r2, 56) == nfor_endf6) {
    header = 4;
    if (!header_record()) return false;
    const auto r4 = header_record();
    if (!r4) return false;
    nwd = int_at(*r4, 45);
    nxc = int_at(*r4, 56);
  } else {
    nwd = int_at(*r2, 45);
    nxc = nxc_old;
  }
  if (!nwd || !nxc || *nwd < 0 || *nxc < 1 || *nxc > max_entries) return false;

  // The directory records, after the text.
  const std::int64_t first_line = header + *nwd;
  const std::int64_t first = head + first_line * stride;
  const auto bytes = static_cast<std::size_t>((std::int64_t{*nxc} + 1) * stride);  // and the SEND record
  if (!land(first, stride, *id, *id, ns_head, first_line, -1, bytes)) return false;
  const std::string_view dir = t_.view(first, bytes);
  if (dir.size() != bytes) return false;
  entries_.clear();
  const auto fail = [this] {
    entries_.clear();
    return false;
  };
  for (std::int32_t i = 0; i < *nxc; ++i) {
    const char* r = dir.data() + static_cast<std::ptrdiff_t>(i) * stride;
    // The record ends where the next begins; its columns 67-75 are the head's.
    if (r[stride - 1] != '\n' || head_field.compare(0, ident_width, r + col_mat - 1, ident_width) != 0) {
      return fail();
    }
    const Entry* b = entries_.empty() ? nullptr : &entries_.back();
    const std::int32_t mf = count_field(r + 22);
    if (mf < 1 || mf > max_mf || (b != nullptr && mf < b->mf)) return fail();
    const std::int32_t nc = count_field(r + 44);
    if (nc < 1) return fail();
    const std::int64_t line = b == nullptr ? 0 : b->line + b->nc + 1 + (mf != b->mf ? 1 : 0);
    entries_.push_back({mf, 0, nc, line, count_columns(r + 33)});
    if (i == 0 && (mf != 1 || count_field(r + 33) != 451 || nc != first_line + *nxc)) return fail();  // the header itself
  }
  const auto send = ident_of_record(dir.substr(static_cast<std::size_t>(*nxc) * static_cast<std::size_t>(stride)));
  if (send != Ident{id->mat, 1, 0}) return fail();
  entries_.front().mt = 451;
  m_.has_directory = true;
  m_.mts_read = false;
  return true;
}

// The MT of every entry, ascending in each file; false (and no directory)
// when one cannot be read.
bool Search::read_mts() {
  if (m_.mts_read) return true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const std::int32_t mt = count_value(e.mt_columns.lead, e.mt_columns.tail);
    if (mt < 1 || mt > max_mt || (i > 0 && entries_[i - 1].mf == e.mf && mt <= entries_[i - 1].mt)) {
      m_.has_directory = false;
      entries_.clear();
      return false;
    }
    e.mt = mt;
  }
  m_.mts_read = true;
  return true;
}

}  // namespace

bool stops(const Goal& goal, std::string_view f) {
  const auto mat = platform::parse_int_field(part(f, 0, 4));
  if (!goal.mt) return mat == goal.mat;
  if (mat != goal.mat) return true;
  return platform::parse_int_field(part(f, 4, 2)) == goal.mf &&
         platform::parse_int_field(part(f, 6, 3)) == *goal.mt;
}

std::optional<std::string_view> find_by_directory(Tape& tape, const Goal& goal,
                                                  std::optional<std::int64_t> material_head) {
  Search s(tape, goal);
  return s.run(material_head);
}

}  // namespace vanto::readers::detail
