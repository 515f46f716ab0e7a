// Regression cases of faults that fuzzing and the bad-input sessions
// found: each test names the input that failed and what must hold now.
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <cstdio>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"
#include "platform/textfile.hpp"
#include "vanto/layout/ranges.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"

namespace {

// A scratch file removed with the object.
class Scratch {
 public:
  explicit Scratch(const std::string& bytes) {
    static int n = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("vanto_robust_" + std::to_string(::getpid()) + "_" + std::to_string(n++)))
                .string();
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~Scratch() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct Ended {
  std::string out, err;
  bool stopped = false;
  int status = 0;
};

// Runs body on the answers and captures what it wrote and how it ended.
template <class Body>
Ended run(const std::string& answers, Body body) {
  platform::console::detail::set_input_text(answers);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Ended e;
  try {
    body();
  } catch (const platform::Stop& s) {
    e.stopped = true;
    e.status = s.status;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  e.out = testing::internal::GetCapturedStdout();
  e.err = testing::internal::GetCapturedStderr();
  platform::console::detail::reset_input();
  return e;
}

// Lines a terminal shows as they are: valid UTF-8 (as the C library's
// UTF-8 locale decodes it) without a control character (C0, DEL, C1) but
// the line ends.
bool printable_lines(const std::string& s) {
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) return false;
  const locale_t before = uselocale(utf8);
  std::mbstate_t state{};
  bool ok = true;
  for (std::size_t i = 0; i < s.size() && ok;) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, s.data() + i, s.size() - i, &state);
    if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      ok = false;
    } else {
      ok = wc == L'\n' || !(wc < 0x20 || (wc >= 0x7F && wc <= 0x9F));
      i += n;
    }
  }
  uselocale(before);
  freelocale(utf8);
  return ok;
}

// ---- Unformatted library records shorter than the item they hold.

std::string record(const std::string& data) {
  std::string out;
  std::size_t at = 0;
  for (; data.size() - at > 128; at += 128) {
    out += '\x81';
    out.append(data, at, 128);
    out += '\x81';
  }
  const char len = static_cast<char>(data.size() - at);
  return out + len + data.substr(at) + len;
}
std::string le32(std::uint32_t w) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((w >> (8 * i)) & 0xFFU);
  return s;
}
std::string reals(std::initializer_list<float> v) {
  std::string s;
  for (float x : v) s += le32(std::bit_cast<std::uint32_t>(x));
  return s;
}

struct ShortRecord {
  const char* name;
  std::string library;
};

class ShortLibraryRecord : public testing::TestWithParam<ShortRecord> {};

// fuzz_library found the reader reading past its record buffer when a
// record was shorter than the item: the energies, a key, N1.
TEST_P(ShortLibraryRecord, IsAFaultOfTheFileNotARead) {
  const Scratch lib(GetParam().library);
  platform::TextFile f;
  ASSERT_TRUE(f.open(lib.path()));
  vanto::store::Curve c;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  std::int32_t iun = 1;
  vanto::readers::LibraryResult r;
  const Ended e = run("NI58P\n", [&] { r = vanto::readers::read_library(f, lib.path(), xunit, iun, c); });
  EXPECT_FALSE(e.stopped);
  EXPECT_EQ(r.outcome, vanto::readers::Outcome::file_prompt);
  EXPECT_NE(e.out.find("cannot be read as a cross-section library"), std::string::npos) << e.out;
}

INSTANTIATE_TEST_SUITE_P(
    Records, ShortLibraryRecord,
    testing::Values(
        // NE = 6, the energies record holds 3 reals.
        ShortRecord{"energies", "\x4B" + record(le32(6)) + record(reals({1, 2, 3})) + "\x82"},
        // N1 = 1, a key of one byte.
        ShortRecord{"key", "\x4B" + record(le32(2)) + record(reals({1, 2})) + record(le32(1)) +
                               record("A") + record(reals({5})) + "\x82"},
        // N1 in a record of two bytes.
        ShortRecord{"integer", "\x4B" + record(le32(2)) + record(reals({1, 2})) + record("\x01\x00") +
                                   "\x82"}),
    [](const testing::TestParamInfo<ShortRecord>& i) { return std::string(i.param.name); });

// ---- Messages that quote what could not be read.

struct Garbage {
  const char* name;
  std::string text;
};
const Garbage garbage[] = {{"long_line", std::string(10000, 'x')},
                           {"bytes_above_127", "\xe9\xff\x80 \xc3\xa4\x1b[2J"},
                           {"nul_byte", std::string("1 \0 2", 5)}};

class QuotedGarbage : public testing::TestWithParam<Garbage> {};

// A 10,000-character answer gave a 10,000-character message; binary bytes
// went raw to the terminal.
TEST_P(QuotedGarbage, AnswerMessageIsShortAndPrintable) {
  std::int32_t ifee = 0, lay = 0;
  const Ended e = run(GetParam().text + "\n", [&] {
    platform::console::read_values("ifee, lay (two integers)", {&ifee, &lay});
  });
  ASSERT_TRUE(e.stopped);
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("expected ifee, lay (two integers)"), std::string::npos) << e.err;
  EXPECT_LT(e.err.size(), 300U);
  EXPECT_TRUE(printable_lines(e.err)) << e.err;
}

// The same for a group table line: a binary line, a NUL that cut the
// message short, a line of 10,000 characters.
TEST_P(QuotedGarbage, GroupTableMessageIsShortAndPrintable) {
  const Scratch table("title\n" + GetParam().text + "\n0 0 1\n1 2\n");
  platform::TextFile f;
  ASSERT_TRUE(f.open(table.path()));
  vanto::store::Curve c;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  std::int32_t iun = 0;
  const Ended e = run("", [&] { vanto::readers::read_groups(f, "table", 1, 1, xunit, iun, c); });
  ASSERT_TRUE(e.stopped);
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.err.find("line 2: expected kind, unit"), std::string::npos) << e.err;
  EXPECT_LT(e.err.size(), 300U);
  EXPECT_TRUE(printable_lines(e.err)) << e.err;
}

INSTANTIATE_TEST_SUITE_P(Texts, QuotedGarbage, testing::ValuesIn(garbage),
                         [](const testing::TestParamInfo<Garbage>& i) { return std::string(i.param.name); });

// ---- An ENDF record that cannot be read is quoted on the console.

std::string endf_record(std::string data, int mat, int mf, int mt) {
  data.resize(66, ' ');
  char tail[16];
  std::snprintf(tail, sizeof tail, "%4d%2d%3d", mat, mf, mt);
  return data + tail + "\n";
}

// A TAB1 record with binary bytes in its NR field put those bytes raw on
// the console in the "unreadable record" line.
TEST(UnreadableEndfRecord, IsQuotedPrintable) {
  const std::string tape = endf_record(" tape", 1, 0, 0) + endf_record(" 1.001000+3 9.991673-1", 125, 1, 451) +
                           endf_record("", 125, 1, 451) + endf_record("", 125, 1, 451) +
                           endf_record(" H-1 material", 125, 1, 451) +
                           endf_record(" 1.001000+3 9.991673-1", 125, 3, 1) +
                           endf_record(std::string(44, ' ') + "\x1b[2J\xff\x01 ", 125, 3, 1) +
                           endf_record("", 125, 0, 0);
  const Scratch file(tape);
  platform::TextFile f;
  ASSERT_TRUE(f.open(file.path()));
  vanto::store::Curve c;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  vanto::readers::EndfResult r;
  const Ended e = run("125,1\n9999,99\n", [&] { r = vanto::readers::read_endf(f, 1, xunit, c); });
  EXPECT_EQ(r.outcome, vanto::readers::Outcome::end_of_file);
  const auto at = e.out.find(" unreadable record in section MT=  1 of MAT= 125: ");
  ASSERT_NE(at, std::string::npos) << e.out;
  const std::string line = e.out.substr(at, e.out.find('\n', at) - at);
  EXPECT_NE(line.find("?[2J?? "), std::string::npos) << line;
  EXPECT_TRUE(printable_lines(e.out)) << e.out;
}

// ---- A logarithmic axis over limits that overflowed.

// A factor of 1e38 made the y values infinite; the decade of an infinite
// limit was cut to an integer (undefined; INT_MIN on x86), and the axis
// then spanned some two billion decades. Limits of 0, infinity or NaN now
// keep the decades within those of 32-bit floats.
TEST(LogAxis, LimitsThatOverflowedKeepTheDecadesOfFloats) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<float, float> limits[] = {{1.0F, inf}, {0.0F, 10.0F}, {0.0F, inf}, {nan, 10.0F},
                                            {1.0E-38F, 3.0E38F}};
  for (const auto& [lo, hi] : limits) {
    float org = 0.0F, step = 0.0F;
    std::int32_t e1 = 0;
    vanto::layout::detail::log_axis(lo, hi, 15.0F, org, step, e1);
    EXPECT_GE(e1, -47) << lo << " " << hi;
    EXPECT_LE(e1, 39) << lo << " " << hi;
    EXPECT_TRUE(std::isfinite(step) && step > 0.0F && step < 100.0F) << lo << " " << hi << ": " << step;
  }
}

}  // namespace
