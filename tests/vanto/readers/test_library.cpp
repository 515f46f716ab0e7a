// Cross-section library reader on small libraries written here in both
// forms: names in lower case, the first-section keys, "#", a reaction not
// on the file, an end at a name line, a library readable neither way.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/format.hpp"
#include "platform/textfile.hpp"
#include "session.hpp"
#include "vanto/readers/library.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"

namespace {

using readers_test::run_with;
using readers_test::TempFile;
using vanto::readers::LibraryResult;
using vanto::readers::Outcome;
namespace fmt = platform::fmt;

// A name goes out exactly as given, without padding or a length check, so it must already fill its
// 8 columns: in both forms the text that follows starts right behind it.
struct Reaction {
  std::string name;  // 8 characters
  std::vector<float> values;
};

// Energies are group boundaries, so each vector of values should hold one number fewer than
// energies. The writers take the counts from the vector sizes and do not check this relation.
struct Library {
  std::vector<float> energies;
  std::vector<std::pair<std::string, std::vector<float>>> keyed;  // first section
  std::vector<Reaction> reactions;                               // second section
  std::int32_t n2_extra = 0;  // N2 larger than the reactions written
};

// NE energies 0.1 .. and one reaction's values that differ in every group.
std::vector<float> energies(int ne) {
  std::vector<float> e;
  // The steps grow with i (0.1, 0.4, 0.9, 1.6 ...), so the energies rise strictly and a boundary
  // taken from the wrong place has a different value.
  for (int i = 0; i < ne; ++i) e.push_back(0.1F * static_cast<float>(i + 1) * static_cast<float>(i + 1));
  return e;
}
std::vector<float> values(int n, float scale) {
  std::vector<float> v;
  // The factors run 1, 8, 4, 11, 7, 3, 10, 6, 2, 9, 5 and then repeat. Neighbours always differ,
  // which shows up a shift by one group, and from four values on the maximum is 11 * scale. With
  // the scales used here the products need at most three significant digits, so E10.3 keeps them
  // exactly.
  for (int i = 0; i < n; ++i) v.push_back(scale * static_cast<float>(1 + (i * 7) % 11));
  return v;
}

Library sample(int ne = 40) {
  Library lib;
  lib.energies = energies(ne);
  const int n = ne - 1;
  // Neither key begins a reaction name below, so a search for one of those reactions has to pass
  // the whole first section. The scales all differ, so a value tells which entry it came from.
  lib.keyed = {{"AL", values(n, 0.5F)}, {"FE", values(n, 2.0F)}};
  lib.reactions = {{"CO59G   ", values(n, 3.0F)}, {"NI58P   ", values(n, 5.0F)},
                   {"U238F   ", values(n, 7.0F)}};
  return lib;
}

// ---- The formatted form.
std::string reals_lines(const std::vector<float>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    s += fmt::E(10, 3, v[i]);
    // Ends a line after eight numbers or after the last one. The single condition keeps a count
    // divisible by 8 from giving an empty line: 40 energies make 5 lines, 39 values make 4 full
    // lines and one of 7. An empty vector writes nothing, not even a line end.
    if (i % 8 == 7 || i + 1 == v.size()) s += "\n";
  }
  return s;
}

std::string formatted(const Library& lib) {
  std::string s = fmt::I(10, static_cast<std::int32_t>(lib.energies.size())) + "\n";
  s += reals_lines(lib.energies);
  s += fmt::I(10, static_cast<std::int32_t>(lib.keyed.size())) + "\n";
  for (const auto& [key, v] : lib.keyed) s += key + "  first-section entry\n" + reals_lines(v);
  // n2_extra raises the count alone; no entry is written for it, so the file ends where the reader
  // expects another name line.
  s += fmt::I(10, static_cast<std::int32_t>(lib.reactions.size()) + lib.n2_extra) + "\n";
  for (const Reaction& r : lib.reactions) {
    s += r.name + "  " + platform::fmt::text_field("text of " + r.name.substr(0, 5), 16) + "\n";
    s += fmt::E(10, 3, 1.0F) + "ENDF/B-5" + "  " + fmt::I(10, 17) + fmt::I(10, 2) + "\n";
    s += reals_lines(r.values);
  }
  return s;
}

// ---- The unformatted form: first byte 0x4B, each record in blocks of at
// most 128 bytes between two equal length bytes (0x81 = full block, more
// follows), 0x82 at the end.
void put_record(std::string& out, const std::string& data) {
  std::size_t at = 0;
  // Strictly greater, so a record of exactly 128 bytes is one closing block with length 0x80, not
  // a full block followed by an empty one. The 40 energies take 160 bytes: 0x81, 128 bytes, 0x81,
  // then 0x20, 32 bytes, 0x20.
  while (data.size() - at > 128) {
    out += '\x81';
    out += data.substr(at, 128);
    out += '\x81';
    at += 128;
  }
  // At most 128 is left here, so the length fits one byte and cannot be mistaken for the 0x81 of a
  // full block or the 0x82 of the end. An empty record becomes two zero bytes.
  const char len = static_cast<char>(data.size() - at);
  out += len;
  out += data.substr(at);
  out += len;
}
std::string le32(std::uint32_t w) {
  std::string s;
  // Low byte first by shifting, whatever the byte order of the machine running the test: 17
  // becomes 11 00 00 00 in hexadecimal.
  for (int i = 0; i < 4; ++i) s += static_cast<char>((w >> (8 * i)) & 0xFFU);
  return s;
}
std::string int_bytes(std::int32_t v) { return le32(static_cast<std::uint32_t>(v)); }
std::string real_bytes(const std::vector<float>& v) {
  std::string s;
  // Writes the bit pattern of the float, not its converted value: 1.0F is 0x3F800000 and goes out
  // as 00 00 80 3F.
  for (float x : v) s += le32(std::bit_cast<std::uint32_t>(x));
  return s;
}

std::string unformatted(const Library& lib) {
  std::string s = "\x4B";
  put_record(s, int_bytes(static_cast<std::int32_t>(lib.energies.size())));
  put_record(s, real_bytes(lib.energies));
  put_record(s, int_bytes(static_cast<std::int32_t>(lib.keyed.size())));
  for (const auto& [key, v] : lib.keyed) {
    // The key is a record of its own without trailing text, unlike the key line of the formatted
    // form.
    put_record(s, key);
    put_record(s, real_bytes(v));
  }
  put_record(s, int_bytes(static_cast<std::int32_t>(lib.reactions.size()) + lib.n2_extra));
  for (const Reaction& r : lib.reactions) {
    put_record(s, r.name + platform::fmt::text_field("text of " + r.name.substr(0, 5), 16));
    // Packed without the two blanks of the formatted line: 4 + 8 + 4 + 4 = 20 bytes.
    put_record(s, real_bytes({1.0F}) + "ENDF/B-5" + int_bytes(17) + int_bytes(2));
    put_record(s, real_bytes(r.values));
  }
  s += '\x82';
  return s;
}

// The units and the curve are shared by all calls of a session, so after several calls c holds
// what the last curve read left there, while r keeps the result of each call. xunit and iun start
// at values other than those a curve sets, so a test can see that the reader wrote them.
struct LibRun {
  readers_test::Transcript t;
  std::vector<LibraryResult> r;  // one result per call
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  std::int32_t iun = 1;
  vanto::store::Curve c;
};

// Calls the reader `calls` times on one opened library, as the dialogue
// does after each plot.
LibRun library_session(const std::string& bytes, const std::string& answers, int calls = 1) {
  LibRun run;
  TempFile file("xslib.dat");
  file.write(bytes);
  platform::TextFile f;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // returns a LibRun.
  EXPECT_TRUE(f.open(file.path()));
  run.t = run_with(answers, [&] {
    for (int i = 0; i < calls; ++i) {
      run.r.push_back(vanto::readers::read_library(f, file.path(), run.xunit, run.iun, run.c));
    }
  });
  return run;
}

// Tests compare the whole output with this text, so one copy stands for one question asked.
const std::string prompt =
    " DOSCROSS FORMAT, give short reaction code name\n"
    " e.g. NI58P (maximum 8 characters)\n"
    " terminate plotting reactions by asc 35 = #\n";

enum class Form { formatted, unformatted };
std::string write(Form form, const Library& lib) {
  return form == Form::formatted ? formatted(lib) : unformatted(lib);
}

class LibraryForms : public ::testing::TestWithParam<Form> {};

TEST_P(LibraryForms, LowerCaseNameFindsTheReaction) {
  const Library lib = sample();
  const LibRun run = library_session(write(GetParam(), lib), "ni58p\n");
  ASSERT_EQ(run.r.size(), 1U);
  const LibraryResult& r = run.r[0];
  ASSERT_EQ(r.outcome, Outcome::curve) << run.t.out;
  EXPECT_EQ(run.t.out, prompt);
  EXPECT_EQ(r.name, "NI58P   ");
  EXPECT_EQ(run.xunit, vanto::store::EnergyUnit::MeV);
  EXPECT_EQ(run.iun, 0);
  EXPECT_EQ(r.info.modin, vanto::store::InputKind::histogram);
  EXPECT_EQ(r.info.modpl, 1);
  EXPECT_EQ(run.c.np, 40);
  EXPECT_EQ(run.c.n, 39);
  // The curve arrays count from 1: x[i + 1] belongs to energies[i]. In the formatted form the
  // expected value goes through the same rounding as the file, for example 102.4 at i = 31 is
  // written 0.102E+03 and comes back as 102.
  for (std::size_t i = 0; i < 40; ++i) {
    // The formatted form holds 3 decimals.
    const float e = GetParam() == Form::formatted ? *platform::parse_real_field(fmt::E(10, 3, lib.energies[i]))
                                                  : lib.energies[i];
    EXPECT_FLOAT_EQ(run.c.x[i + 1], e) << i;
  }
  for (std::size_t i = 0; i < 39; ++i) EXPECT_FLOAT_EQ(run.c.y[i + 1], lib.reactions[1].values[i]) << i;
  EXPECT_FLOAT_EQ(r.info.ymaxc, 5.0F * 11.0F);
}

TEST_P(LibraryForms, FirstSectionKeyIsTakenForAnyNameBeginningWithIt) {
  Library lib = sample();
  // NI58P is also in the second section with scale 5. The second value is 0.25 * 8 = 2 from the
  // key and would be 40 from the reaction, so the check on y[2] shows which section was used.
  lib.keyed.emplace_back("NI", values(39, 0.25F));
  const LibRun run = library_session(write(GetParam(), lib), "NI58P\n");
  ASSERT_EQ(run.r[0].outcome, Outcome::curve);
  EXPECT_EQ(run.r[0].name, "NI      ");
  EXPECT_FLOAT_EQ(run.c.y[2], 0.25F * 8.0F);
}

TEST_P(LibraryForms, HashEndsTheLibrary) {
  const LibRun run = library_session(write(GetParam(), sample()), "#\n");
  EXPECT_EQ(run.r[0].outcome, Outcome::end_of_file);
  EXPECT_EQ(run.t.out, prompt);
}

TEST_P(LibraryForms, ReactionNotOnTheFileAsksAgain) {
  // One call takes both answers: an unknown name is asked for again inside the reader and does not
  // return to the caller.
  const LibRun run = library_session(write(GetParam(), sample()), "ni59p\nu238f\n");
  ASSERT_EQ(run.r[0].outcome, Outcome::curve);
  EXPECT_EQ(run.r[0].name, "U238F   ");
  EXPECT_EQ(run.t.out, prompt + " THIS REACTION IS NOT ON THE FILE, GIVE CORRECT NAME\n" + prompt);
}

// N2 promises a reaction more than the file holds: the end of the file at
// its name line brings the prompt again, without the message.
TEST_P(LibraryForms, EndAtANameLineAsksAgainSilently) {
  Library lib = sample();
  lib.n2_extra = 1;
  const LibRun run = library_session(write(GetParam(), lib), "xx\n#\n");
  EXPECT_EQ(run.r[0].outcome, Outcome::end_of_file);
  EXPECT_EQ(run.t.out, prompt + prompt);
}

// The form is found anew for every reaction, on the same opened file.
TEST_P(LibraryForms, EveryReactionReadsTheLibraryAgain) {
  const Library lib = sample();
  const LibRun run = library_session(write(GetParam(), lib), "fe\nco59g\n#\n", 3);
  ASSERT_EQ(run.r.size(), 3U);
  EXPECT_EQ(run.r[0].name, "FE      ");
  EXPECT_EQ(run.r[1].name, "CO59G   ");
  EXPECT_EQ(run.r[2].outcome, Outcome::end_of_file);
  // The third call ended at "#" and left the curve of the second one in place, so the first value
  // is still 3.0 from CO59G.
  EXPECT_FLOAT_EQ(run.c.y[1], lib.reactions[0].values[0]);
}

// A library cut inside a reaction's values: a message and the file prompt.
TEST_P(LibraryForms, CutLibraryGoesToTheFilePrompt) {
  std::string bytes = write(GetParam(), sample());
  // Two thirds of the bytes end within the entry of NI58P in both forms, ahead of U238F, so the
  // search for U238F must run into the cut.
  bytes.resize(bytes.size() * 2 / 3);
  const LibRun run = library_session(bytes, "u238f\n");
  EXPECT_EQ(run.r[0].outcome, Outcome::file_prompt);
  EXPECT_NE(run.t.out.find("cannot be read as a cross-section library: "), std::string::npos) << run.t.out;
}

INSTANTIATE_TEST_SUITE_P(Both, LibraryForms, ::testing::Values(Form::formatted, Form::unformatted),
                         [](const auto& p) {
                           return std::string(p.param == Form::formatted ? "formatted" : "unformatted");
                         });

TEST(LibraryGolden, FormattedLowerCase) {
  Library lib;
  lib.energies = {1.0E-3F, 1.0F, 10.0F};
  lib.reactions = {{"NI58P   ", {0.5F, 0.25F}}};
  const std::string text = formatted(lib);
  // Compares the written text literally before it is read, so an error shared by writer and reader
  // cannot cancel out. A first section of zero entries is followed directly by the count of the
  // second.
  EXPECT_EQ(text,
            "         3\n"
            " 0.100E-02 0.100E+01 0.100E+02\n"
            "         0\n"
            "         1\n"
            "NI58P     text of NI58P   \n"
            " 0.100E+01ENDF/B-5          17         2\n"
            " 0.500E+00 0.250E+00\n");
  const LibRun run = library_session(text, "ni58p\n");
  ASSERT_EQ(run.r[0].outcome, Outcome::curve);
  EXPECT_EQ(run.c.np, 3);
  EXPECT_FLOAT_EQ(run.c.x[1], 1.0E-3F);
  EXPECT_FLOAT_EQ(run.c.x[3], 10.0F);
  EXPECT_FLOAT_EQ(run.c.y[1], 0.5F);
  EXPECT_FLOAT_EQ(run.c.y[2], 0.25F);
  EXPECT_FLOAT_EQ(run.r[0].info.ymaxc, 0.5F);
}

// Readable neither way: a message and the file prompt, no endless loop.
TEST(LibraryForm, NeitherFormGoesToTheFilePrompt) {
  // The binary strings carry their length of 8, since without it they would end at the first zero
  // byte. One has a wrong first byte; the other starts correctly but closes its 4-byte block with
  // length 5.
  for (const std::string& bytes : {std::string("not a library\n"), std::string(""),
                                   std::string("\x4C\x04\x01\x00\x00\x00\x04\x82", 8),
                                   std::string("\x4B\x04\x01\x00\x00\x00\x05\x82", 8)}) {
    const LibRun run = library_session(bytes, "ni58p\n");
    ASSERT_EQ(run.r.size(), 1U);
    EXPECT_FALSE(run.t.stopped);
    EXPECT_EQ(run.r[0].outcome, Outcome::file_prompt);
    EXPECT_NE(run.t.out.find("is not a cross-section library: formatted, line "), std::string::npos)
        << run.t.out;
  }
}

TEST(LibraryForm, NeitherFormMessageNamesBothReasons) {
  const LibRun run = library_session(std::string("\x4C\x04\x01\x00\x00\x00\x04\x82", 8), "ni58p\n");
  // The prompt comes out before the library is examined, so the message starts right after it.
  // substr throws if the output is shorter than the prompt.
  const std::string msg = run.t.out.substr(prompt.size());
  EXPECT_NE(msg.find("xslib.dat is not a cross-section library: formatted, line 1: expected an "
                     "integer in columns 1-10, read \"L???????\"; unformatted, "),
            std::string::npos)
      << msg;
  EXPECT_NE(msg.find("first byte 0x4C is not 0x4B"), std::string::npos) << msg;
  const LibRun empty = library_session("", "ni58p\n");
  EXPECT_NE(empty.t.out.find("formatted, line 1: expected an integer in columns 1-10, found the end of the file"),
            std::string::npos)
      << empty.t.out;
}

TEST(LibraryForm, EnergyCountOutsideTheArraysGoesToTheFilePrompt) {
  // 1 and 5002 lie just outside the accepted range. The file holds nothing but the count, so the
  // range message also shows that the count is checked before any energy is read.
  for (const std::int32_t ne : {1, 0, -4, 5002}) {
    const LibRun run = library_session(fmt::I(10, ne) + "\n", "ni58p\n");
    EXPECT_EQ(run.r[0].outcome, Outcome::file_prompt) << ne;
    EXPECT_NE(run.t.out.find("this reader takes 2 to 5001"), std::string::npos) << run.t.out;
  }
}

// The energy count a library may give follows the limit in force: NE - 1
// groups at most. Both forms.
TEST(LibraryForm, EnergyCountFollowsTheLimitInForce) {
  for (const Form form : {Form::formatted, Form::unformatted}) {
    const std::string bytes = write(form, sample(9));  // NE 9: 8 groups
    {
      readers_test::ScopedMaxPoints limit(8);
      const LibRun run = library_session(bytes, "ni58p\n");
      ASSERT_EQ(run.r[0].outcome, Outcome::curve) << run.t.out;
      EXPECT_EQ(run.c.n, 8);
      EXPECT_EQ(run.c.np, 9);
    }
    {
      // A limit of 7 groups allows 8 energies, one fewer than the 9 in the same bytes that were
      // accepted above. The braces end one limit object before the next is made.
      readers_test::ScopedMaxPoints limit(7);
      const LibRun run = library_session(bytes, "ni58p\n");
      EXPECT_EQ(run.r[0].outcome, Outcome::file_prompt) << run.t.out;
      EXPECT_NE(run.t.out.find(": the library gives NE =          9 energies, this reader takes 2 to 8\n"),
                std::string::npos)
          << run.t.out;
    }
  }
  // A library of 6000 groups, read whole with a limit of 6000.
  readers_test::ScopedMaxPoints limit(6000);
  const LibRun run = library_session(write(Form::formatted, sample(6001)), "u238f\n");
  ASSERT_EQ(run.r[0].outcome, Outcome::curve) << run.t.out.substr(0, 400);
  EXPECT_EQ(run.c.n, 6000);
  EXPECT_NEAR(run.c.x[6001], 3.6E6F, 1.0F);  // 0.1 * 6001^2 as E10.3 writes it
  // The last group has i = 5999: 41993 % 11 is 6, so the factor is 7 and the value 49.
  EXPECT_FLOAT_EQ(run.c.y[6000], 7.0F * static_cast<float>(1 + (5999 * 7) % 11));
}

TEST(LibraryName, CodesAbove96AreLoweredBy32) {
  EXPECT_EQ(vanto::readers::detail::search_name("ni58p"), "NI58P   ");
  EXPECT_EQ(vanto::readers::detail::search_name("u238f{|}xyz"), "U238F[\\]");
  EXPECT_EQ(vanto::readers::detail::search_name("AB"), "AB      ");
}

}  // namespace
