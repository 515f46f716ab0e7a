// The section search by the directory against the plain search, side by
// side on the same tape: for every MAT and MT asked of the real tapes of
// tests/data/endf (sections of MF 3, 5 and 10, MF 2 / MT 151, the end of
// each material), and of tapes made from them with counts wrong, lines of
// other lengths, CR LF line ends, no directory, sections the directory does
// not list, no end records, a cut, both find the same record (or none),
// leave the tape at the same place and take the same material text. On a
// long tape the jumps read a small part of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/format.hpp"
#include "session.hpp"
#include "vanto/readers/endf.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/readers/records.hpp"
#include "vanto/store/store.hpp"

namespace {

using readers_test::data_path;
using readers_test::TempFile;
using vanto::readers::detail::FieldTest;
using vanto::readers::detail::find_material;
using vanto::readers::detail::find_section;
using vanto::readers::detail::Records;
using vanto::readers::detail::Tape;

// The plain search on a Tape: its records in order, no offsets.
class InOrder final : public Records {
 public:
  explicit InOrder(Tape& t) : t_(t) {}
  std::optional<std::string_view> next() override { return t_.next(); }
  std::optional<std::string_view> next_where(std::size_t first, std::size_t width,
                                             const FieldTest& test) override {
    return t_.next_where(first, width, test);
  }
  void backspace() override { t_.backspace(); }
  void rewind() override { t_.rewind(); }

 private:
  Tape& t_;
};

// What a search for mat, mt gave: the material and section found, the
// material text, the section's first record (read again after one step
// back, as the reader does) and the record after it.
struct Answer {
  bool material = false;
  bool section = false;
  std::string text, found, after;
  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  return os << "material " << a.material << " section " << a.section << " text [" << a.text << "] found ["
            << a.found << "] after [" << a.after << "]";
}

// A search: MAT, and MT and MF of the section (MT and MF no_section: the
// material's end).
struct Ask {
  std::int32_t mat = 0, mt = 0, mf = 3;
};
std::ostream& operator<<(std::ostream& os, const Ask& k) {
  return os << "MAT " << k.mat << " MF " << k.mf << " MT " << k.mt;
}

Answer search(Records& tape, const Ask& k) {
  tape.rewind();
  Answer a;
  a.material = find_material(tape, k.mat);
  if (!a.material) return a;
  vanto::readers::detail::MaterialHead head;
  a.section = find_section(tape, vanto::readers::detail::Goal{k.mat, k.mt, k.mf}, head);
  a.text = head.text;
  // Where the search stopped, found or not (the end of the material, the
  // end of the file).
  tape.backspace();
  const auto found = tape.next();
  a.found = found ? std::string(*found) : "none";
  const auto after = tape.next();
  a.after = after ? std::string(*after) : "none";
  return a;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A tape as its lines, each with its line end (the last one may have none).
using Lines = std::vector<std::string>;

Lines lines_of(const std::string& bytes) {
  Lines out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t nl = bytes.find('\n', at);
    const std::size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
    out.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return out;
}

std::string joined(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

// A line without its line end, and its line end.
std::string body(const std::string& l) {
  std::string b = l;
  while (!b.empty() && (b.back() == '\n' || b.back() == '\r')) b.pop_back();
  return b;
}
std::string ending(const std::string& l) { return l.substr(body(l).size()); }

std::int32_t int_at(const std::string& l, std::size_t col, std::size_t w) {
  const std::string b = body(l);
  if (col > b.size()) return 0;
  return platform::parse_int_field(std::string_view(b).substr(col - 1, w)).value_or(-999);
}
std::int32_t mat_of(const std::string& l) { return int_at(l, 67, 4); }
std::int32_t mf_of(const std::string& l) { return int_at(l, 71, 2); }
std::int32_t mt_of(const std::string& l) { return int_at(l, 73, 3); }

// The line with columns col .. col + 10 replaced by v as I11.
void set_int(std::string& l, std::size_t col, std::int32_t v) {
  std::string b = body(l);
  const std::string e = ending(l);
  b.replace(col - 1, 11, platform::fmt::I(11, v));
  l = b + e;
}

// The first line of each material (MF 1 / MT 451 after a line of another
// MAT), and where its directory records lie: [first, first + count).
struct Header {
  std::size_t head = 0;
  std::size_t first = 0, count = 0;
  std::size_t nxc_line = 0, nxc_col = 0;  // where NXC is written
};

std::vector<Header> headers_of(const Lines& lines) {
  std::vector<Header> out;
  for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
    if (mf_of(lines[i]) != 1 || mt_of(lines[i]) != 451 || mat_of(lines[i]) <= 0) continue;
    if (i > 0 && mat_of(lines[i - 1]) == mat_of(lines[i])) continue;
    Header h;
    h.head = i;
    if (int_at(lines[i + 1], 56, 11) == 6) {
      h.first = i + 4 + static_cast<std::size_t>(int_at(lines[i + 3], 45, 11));
      h.count = static_cast<std::size_t>(int_at(lines[i + 3], 56, 11));
      h.nxc_line = i + 3;
    } else {
      h.first = i + 2 + static_cast<std::size_t>(int_at(lines[i + 1], 45, 11));
      h.count = static_cast<std::size_t>(int_at(lines[i], 56, 11));
      h.nxc_line = i;
    }
    h.nxc_col = 56;
    out.push_back(h);
  }
  return out;
}

// The MAT, MT pairs asked of a tape (MF 3): each MAT on it with the MTs
// of its own MF 3 and a few of other materials; MT 0, 451 and 999; MATs
// that are not material numbers of the tape (0: end records, -1: the
// tape's end, 1: a tape number) and one that is nowhere.
std::vector<std::pair<std::int32_t, std::int32_t>> pairs_of(const Lines& lines) {
  std::vector<std::pair<std::int32_t, std::set<std::int32_t>>> mats;
  std::set<std::int32_t> all_mts;
  for (const std::string& l : lines) {
    const std::int32_t mat = mat_of(l), mf = mf_of(l), mt = mt_of(l);
    if (mat <= 0) continue;
    if (mats.empty() || mats.back().first != mat) mats.push_back({mat, {}});
    if (mf == 3 && mt > 0) {
      mats.back().second.insert(mt);
      all_mts.insert(mt);
    }
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (const auto& [mat, mts] : mats) {
    std::set<std::int32_t> ask = mts;
    ask.insert({0, 451, 999});
    std::size_t others = 0;
    for (const std::int32_t mt : all_mts) {
      if (mts.count(mt) == 0 && others++ < 3) ask.insert(mt);
    }
    for (const std::int32_t mt : ask) out.emplace_back(mat, mt);
  }
  for (const std::int32_t mat : {0, -1, 1, 9998}) {
    out.emplace_back(mat, 1);
    out.emplace_back(mat, 0);
  }
  return out;
}

// The searches asked of a tape: those of pairs_of in MF 3; in MF 5 and MF
// 10 every section of the tape, MT 0 and an MT of MF 3 that the file
// lacks; MF 2 / MT 151 of every material; the end of every material.
std::vector<Ask> asks_of(const Lines& lines) {
  std::vector<Ask> out;
  for (const auto& [mat, mt] : pairs_of(lines)) out.push_back({mat, mt, 3});
  std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> sections;
  std::set<std::int32_t> mats;
  for (const std::string& l : lines) {
    const std::int32_t mat = mat_of(l), mf = mf_of(l), mt = mt_of(l);
    if (mat <= 0) continue;
    mats.insert(mat);
    if ((mf == 5 || mf == 10) && mt > 0) sections.insert({mat, mf, mt});
  }
  for (const auto& [mat, mf, mt] : sections) out.push_back({mat, mt, mf});
  for (const std::int32_t mat : mats) {
    for (const std::int32_t mf : {5, 10}) {
      out.push_back({mat, 0, mf});
      out.push_back({mat, 102, mf});
    }
    out.push_back({mat, 151, 2});
    out.push_back({mat, vanto::readers::detail::no_section, vanto::readers::detail::no_section});
  }
  return out;
}

// Ways to spoil a tape (its lines changed in place).
using Spoil = std::function<void(Lines&)>;

struct Variant {
  const char* name;
  Spoil spoil;
};

void each_directory_entry(Lines& lines, const std::function<void(std::string&, std::size_t)>& f) {
  for (const Header& h : headers_of(lines)) {
    for (std::size_t k = 0; k < h.count && h.first + k < lines.size(); ++k) f(lines[h.first + k], k);
  }
}

// The line indices of each MF 3 section's first record.
std::vector<std::size_t> mf3_heads(const Lines& lines) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (mf_of(lines[i]) == 3 && mt_of(lines[i]) > 0 &&
        (mf_of(lines[i - 1]) != 3 || mt_of(lines[i - 1]) != mt_of(lines[i]))) {
      out.push_back(i);
    }
  }
  return out;
}

// The lines of the section that begins at line i, its SEND record included.
std::size_t section_length(const Lines& lines, std::size_t i) {
  std::size_t n = 0;
  while (i + n < lines.size() && mt_of(lines[i + n]) == mt_of(lines[i]) && mf_of(lines[i + n]) == mf_of(lines[i])) ++n;
  return n + 1;
}

const std::vector<Variant>& variants() {
  static const std::vector<Variant> v = {
      {"as_is", [](Lines&) {}},
      {"crlf", [](Lines& ls) {
         for (std::string& l : ls) l = body(l) + "\r\n";
       }},
      {"crlf_on_some_lines", [](Lines& ls) {
         for (std::size_t i = 0; i < ls.size(); i += 5) ls[i] = body(ls[i]) + "\r\n";
       }},
      {"counts_off", [](Lines& ls) {
         each_directory_entry(ls, [](std::string& l, std::size_t k) {
           if (k % 3 == 1) set_int(l, 45, int_at(l, 45, 11) + 1);
           if (k % 5 == 4) set_int(l, 45, std::max(1, int_at(l, 45, 11) - 1));
         });
       }},
      {"count_of_one_section_off", [](Lines& ls) {
         each_directory_entry(ls, [](std::string& l, std::size_t k) {
           if (k == 4) set_int(l, 45, int_at(l, 45, 11) + 7);
         });
       }},
      {"no_directory", [](Lines& ls) {
         const std::vector<Header> hs = headers_of(ls);
         for (auto h = hs.rbegin(); h != hs.rend(); ++h) {
           set_int(ls[h->nxc_line], h->nxc_col, 0);
           ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(h->first),
                    ls.begin() + static_cast<std::ptrdiff_t>(std::min(h->first + h->count, ls.size())));
         }
       }},
      {"no_mf1", [](Lines& ls) {
         Lines out;
         for (std::size_t i = 0; i < ls.size(); ++i) {
           if (mat_of(ls[i]) > 0 && mf_of(ls[i]) == 1) continue;
           // The FEND record after MF 1.
           if (mat_of(ls[i]) > 0 && mf_of(ls[i]) == 0 && i > 0 && mf_of(ls[i - 1]) == 1) continue;
           out.push_back(ls[i]);
         }
         ls = out;
       }},
      {"section_dropped", [](Lines& ls) {
         // The second MF 3 section of each material goes; the directory
         // still lists it (a tape written again without its directory).
         const std::vector<std::size_t> heads = mf3_heads(ls);
         std::vector<std::pair<std::size_t, std::size_t>> drop;
         std::int32_t mat = -1;
         int nth = 0;
         for (const std::size_t i : heads) {
           if (mat_of(ls[i]) != mat) {
             mat = mat_of(ls[i]);
             nth = 0;
           }
           if (++nth == 2) drop.emplace_back(i, section_length(ls, i));
         }
         for (auto d = drop.rbegin(); d != drop.rend(); ++d) {
           ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(d->first),
                    ls.begin() + static_cast<std::ptrdiff_t>(d->first + d->second));
         }
       }},
      {"section_grown", [](Lines& ls) {
         // A data line more in the first MF 3 section of each material, NP
         // counted up: its TAB1 record is right, the directory is not.
         const std::vector<std::size_t> heads = mf3_heads(ls);
         std::int32_t mat = -1;
         for (auto h = heads.rbegin(); h != heads.rend(); ++h) {
           const std::size_t i = *h;
           const bool first = std::none_of(heads.begin(), heads.end(), [&](std::size_t j) {
             return j < i && mat_of(ls[j]) == mat_of(ls[i]);
           });
           if (!first || mat_of(ls[i]) == mat) continue;
           const std::int32_t nr = int_at(ls[i + 1], 45, 11);
           const std::int32_t np = int_at(ls[i + 1], 56, 11);
           if (np < 4) continue;
           const std::size_t data = i + 2 + static_cast<std::size_t>((nr + 2) / 3);
           set_int(ls[i + 1], 56, np + 3);
           ls.insert(ls.begin() + static_cast<std::ptrdiff_t>(data), ls[data]);
         }
       }},
      {"section_not_listed", [](Lines& ls) {
         // The directory of each material leaves out its third MF 3
         // section, and counts itself one record shorter.
         const std::vector<Header> hs = headers_of(ls);
         for (auto h = hs.rbegin(); h != hs.rend(); ++h) {
           std::size_t nth = 0;
           for (std::size_t k = 0; k < h->count; ++k) {
             std::string& l = ls[h->first + k];
             if (int_at(l, 23, 11) == 3 && ++nth == 3) {
               set_int(ls[h->nxc_line], h->nxc_col, static_cast<std::int32_t>(h->count) - 1);
               std::string& own = ls[h->first];
               set_int(own, 45, int_at(own, 45, 11) - 1);
               ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(h->first + k));
               break;
             }
           }
         }
       }},
      {"free_text_before_heads", [](Lines& ls) {
         // Two free-text records at the start of every other MF 3 section
         // (as an activation file writes them); the directory does not
         // count them.
         const std::vector<std::size_t> heads = mf3_heads(ls);
         for (std::size_t n = heads.size(); n-- > 0;) {
           if (n % 2 != 0) continue;
           const std::string& h = ls[heads[n]];
           const std::string ident = body(h).substr(66, 9);
           const std::string e = ending(h);
           const std::string a = platform::fmt::text_field(" activation cross section, free text", 66) + ident;
           const std::string b = platform::fmt::text_field(" (n,p) from the library of 1998", 66) + ident;
           ls.insert(ls.begin() + static_cast<std::ptrdiff_t>(heads[n]), {a + e, b + e});
         }
       }},
      {"short_lines_in_some_sections", [](Lines& ls) {
         // Lines of every fourth MF 3 section cut to 75 columns (their
         // sequence numbers go).
         const std::vector<std::size_t> heads = mf3_heads(ls);
         for (std::size_t n = 0; n < heads.size(); n += 4) {
           const std::size_t len = section_length(ls, heads[n]);
           for (std::size_t i = heads[n]; i < heads[n] + len && i < ls.size(); ++i) {
             const std::string b = body(ls[i]);
             if (b.size() > 75) ls[i] = b.substr(0, 75) + ending(ls[i]);
           }
         }
       }},
      {"ninety_columns_in_mf4", [](Lines& ls) {
         for (std::string& l : ls) {
           if (mf_of(l) == 4) l = body(l) + "          " + ending(l);
         }
       }},
      {"sequence_numbers_wrong", [](Lines& ls) {
         // Columns 76-80 that count nothing: only where there are some.
         std::int32_t n = 7;
         for (std::string& l : ls) {
           const std::string b = body(l);
           if (b.size() >= 80) l = b.substr(0, 75) + platform::fmt::I(5, n = (n * 37 + 11) % 99991) + ending(l);
         }
       }},
      {"no_mend_records", [](Lines& ls) {
         Lines out;
         for (const std::string& l : ls) {
           if (!(mat_of(l) == 0 && mf_of(l) == 0 && mt_of(l) == 0 && body(l).size() >= 66)) out.push_back(l);
         }
         ls = out;
       }},
      {"cut_in_the_last_material", [](Lines& ls) {
         const std::size_t keep = ls.size() * 7 / 10 + 1;
         ls.resize(std::min(keep, ls.size()));
         ls.back() = ls.back().substr(0, ls.back().size() / 2);
       }},
  };
  return v;
}

const char* const tapes[] = {"endf/jeff33_H1_sandy.endf", "endf/endfb81_n-048_Cd_110.endf",
                             "endf/endfb81_n-023_V_051_mf3.endf", "endf/endfb81_n-023_V_051_mf10.endf",
                             "endf/njoy_t404_endfb4_14mat.endf"};

struct Case {
  std::string tape;
  Variant variant;
};

class ScanAndJump : public ::testing::TestWithParam<Case> {};

TEST_P(ScanAndJump, SameAnswerForEveryMatAndMt) {
  const Case& c = GetParam();
  Lines lines = lines_of(slurp(data_path(c.tape)));
  ASSERT_FALSE(lines.empty());
  c.variant.spoil(lines);
  const std::string bytes = joined(lines);
  TempFile file("tape.endf");
  file.write(bytes);

  Tape jumping, plain_tape;
  ASSERT_TRUE(jumping.open(file.path()));
  ASSERT_TRUE(plain_tape.open(file.path()));
  ASSERT_NE(jumping.random_access(), nullptr);
  InOrder plain(plain_tape);
  std::size_t found = 0, found_beyond_mf3 = 0, beyond_mf3 = 0;
  for (const Ask& k : asks_of(lines)) {
    const Answer a = search(jumping, k);
    const Answer b = search(plain, k);
    ASSERT_EQ(a, b) << k;
    found += a.section ? 1 : 0;
    if (k.mf != 3 && k.mt > 0) {
      ++beyond_mf3;
      found_beyond_mf3 += a.section ? 1 : 0;
    }
  }
  // Sections found, where the tape (as spoilt) still holds some: of MF 3,
  // and of MF 2, 5 or 10.
  const auto holds = [&lines](std::initializer_list<std::int32_t> mfs) {
    return std::any_of(lines.begin(), lines.end(), [mfs](const std::string& l) {
      return mat_of(l) > 0 && mt_of(l) > 0 && std::find(mfs.begin(), mfs.end(), mf_of(l)) != mfs.end();
    });
  };
  if (holds({3})) {
    EXPECT_GT(found, 0U) << "no section found: nothing compared";
  }
  if (holds({2, 5, 10})) {
    EXPECT_GT(found_beyond_mf3, 0U) << "no section of MF 2, 5 or 10 found";
  }
  EXPECT_GT(beyond_mf3, 0U);
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.tape << ", " << c.variant.name; }

// Each tape as it is, and each way of spoiling it that changes it (a tape
// of 75 columns has no sequence numbers to spoil).
std::vector<Case> all_cases() {
  std::vector<Case> out;
  for (const char* t : tapes) {
    const Lines lines = lines_of(slurp(data_path(t)));
    for (const Variant& v : variants()) {
      Lines spoilt = lines;
      v.spoil(spoilt);
      if (spoilt != lines || std::string(v.name) == "as_is") out.push_back({t, v});
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Tapes, ScanAndJump, ::testing::ValuesIn(all_cases()), [](const auto& p) {
  std::string n = std::filesystem::path(p.param.tape).stem().string() + "_" + p.param.variant.name;
  for (char& ch : n) {
    if (ch == '-') ch = '_';
  }
  return n;
});

// The whole dialogue, on both searches, for each MF 3 section of the first
// and the last material of each tape and for sections not there: the same
// console lines, the same curve.
TEST(ScanAndJump, SameDialogueAndCurve) {
  for (const char* name : tapes) {
    const Lines lines = lines_of(slurp(data_path(name)));
    const auto asks = asks_of(lines);
    std::vector<Ask> asked;
    const std::int32_t first = asks.front().mat;
    std::int32_t last = first;
    for (const Ask& k : asks) {
      if (k.mat > 0 && k.mat != 9998 && k.mat != 1) last = k.mat;
    }
    for (const Ask& k : asks) {
      const bool read = k.mf == 3 || k.mf == 5 || k.mf == 10;
      if (read && (k.mat == first || k.mat == last || k.mat == 9998)) asked.push_back(k);
    }
    TempFile file("tape.endf");
    file.write(joined(lines));
    for (const Ask& ask : asked) {
      const std::int32_t mat = ask.mat, mt = ask.mt;
      // Emin 0 where the section is long; Enter after a law other than 1 or 2.
      const std::string answers =
          std::to_string(mat) + " " + std::to_string(mt) + " " + std::to_string(ask.mf) + "\n0.0\n\n";
      struct Run {
        readers_test::Transcript t;
        vanto::readers::EndfResult r;
        vanto::store::Curve c;
      };
      const auto run = [&](bool jumping) {
        Run out;
        Tape tape;
        EXPECT_TRUE(tape.open(file.path()));
        InOrder plain(tape);
        Records& records = jumping ? static_cast<Records&>(tape) : static_cast<Records&>(plain);
        vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
        out.t = readers_test::run_with(answers, [&] {
          out.r = vanto::readers::detail::read_endf(records, 1, xunit, out.c);
        });
        return out;
      };
      const Run a = run(true), b = run(false);
      ASSERT_EQ(a.t.out, b.t.out) << name << " MAT " << mat << " MT " << mt;
      EXPECT_EQ(a.r.outcome, b.r.outcome);
      EXPECT_EQ(a.r.material, b.r.material);
      ASSERT_EQ(a.c.np, b.c.np);
      for (std::int32_t i = 1; i <= a.c.np; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ASSERT_EQ(a.c.x[k], b.c.x[k]) << name << " MAT " << mat << " MT " << mt << " point " << i;
        ASSERT_EQ(a.c.y[k], b.c.y[k]) << name << " MAT " << mat << " MT " << mt << " point " << i;
      }
    }
  }
}

// A long tape of many materials (the Cd-110 tape's material again and
// again under other MAT numbers): the last material's sections are found
// as the plain search finds them, reading a small part of the tape.
TEST(ScanAndJump, LongTapeIsReadByItsDirectory) {
  const Lines cd = lines_of(slurp(data_path("endf/endfb81_n-048_Cd_110.endf")));
  ASSERT_GT(cd.size(), 3U);
  Lines tape{cd.front()};
  const int copies = 12;
  for (int k = 0; k < copies; ++k) {
    const std::string mat = platform::fmt::I(4, 4000 + k);
    for (std::size_t i = 1; i + 1 < cd.size(); ++i) {  // without the tape's first and last records
      std::string l = cd[i];
      if (mat_of(l) > 0) l.replace(66, 4, mat);
      tape.push_back(l);
    }
  }
  tape.push_back(cd.back());
  TempFile file("long.endf");
  const std::string bytes = joined(tape);
  file.write(bytes);

  Tape jumping, plain_tape;
  ASSERT_TRUE(jumping.open(file.path()));
  ASSERT_TRUE(plain_tape.open(file.path()));
  InOrder plain(plain_tape);
  const std::int32_t last = 4000 + copies - 1;
  for (const std::int32_t mt : {1, 2, 102, 28, 999}) {
    const std::int64_t jumped_before = jumping.bytes_read();
    const Answer a = search(jumping, {last, mt});
    const std::int64_t jumped = jumping.bytes_read() - jumped_before;
    const std::int64_t scanned_before = plain_tape.bytes_read();
    const Answer b = search(plain, {last, mt});
    const std::int64_t scanned = plain_tape.bytes_read() - scanned_before;
    EXPECT_EQ(a, b) << "MT " << mt;
    EXPECT_EQ(a.section, mt != 999) << "MT " << mt;
    EXPECT_GT(scanned, static_cast<std::int64_t>(bytes.size()) * (copies - 1) / copies) << "MT " << mt;
    EXPECT_LT(jumped * 5, scanned) << "MT " << mt << ": the jumps read " << jumped << " of "
                                   << bytes.size() << " bytes";
  }
}

// The reader's whole answer for the first material of a long tape reads a
// small part of it: no search runs on to the tape's end to look for the
// material at other temperatures, which a tape in MAT order holds one after
// the other (here the tape's last material has the first one's MAT again,
// out of order: it is not taken for another temperature).
TEST(ScanAndJump, FirstMaterialOfALongTapeIsReadAlone) {
  const Lines cd = lines_of(slurp(data_path("endf/endfb81_n-048_Cd_110.endf")));
  ASSERT_GT(cd.size(), 3U);
  Lines tape{cd.front()};
  const int copies = 12;
  for (int k = 0; k < copies; ++k) {
    const std::string mat = platform::fmt::I(4, k + 1 < copies ? 4000 + k : 4000);
    for (std::size_t i = 1; i + 1 < cd.size(); ++i) {
      std::string l = cd[i];
      if (mat_of(l) > 0) l.replace(66, 4, mat);
      tape.push_back(l);
    }
  }
  tape.push_back(cd.back());
  TempFile file("first.endf");
  const std::string bytes = joined(tape);
  file.write(bytes);

  Tape t;
  ASSERT_TRUE(t.open(file.path()));
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  vanto::store::Curve c;
  vanto::readers::EndfResult r;
  const readers_test::Transcript out =
      readers_test::run_with("4000 102\n9999 0\n", [&] { r = vanto::readers::detail::read_endf(t, 1, xunit, c); });
  EXPECT_EQ(r.outcome, vanto::readers::Outcome::curve) << out.out;
  EXPECT_EQ(r.mat, 4000);
  EXPECT_GT(c.np, 0);
  EXPECT_EQ(out.out.find(" on the file"), std::string::npos) << out.out;
  EXPECT_LT(t.bytes_read() * 5, static_cast<std::int64_t>(bytes.size()))
      << "the answer read " << t.bytes_read() << " of " << bytes.size() << " bytes";
}

}  // namespace
