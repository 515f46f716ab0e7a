// Cross-section library reader: asks for a reaction name and reads its
// group values (energies in MeV) from a DOSCROSS library, formatted or
// unformatted; the form is found anew for every reaction.
#include "vanto/readers/library.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "platform/console.hpp"
#include "platform/format.hpp"
#include "platform/framing.hpp"
#include "vanto/readers/records.hpp"
#include "vanto/readers/readers.hpp"

namespace vanto::readers {

namespace con = platform::console;
namespace fmt = platform::fmt;

namespace detail {

namespace {

constexpr std::size_t cw = 10;         // column width of a formatted number
constexpr std::size_t per_line = 8;    // numbers a formatted line

// The formatted form, read through the dialogue's text file.
class Formatted final : public LibraryForm {
 public:
  explicit Formatted(platform::TextFile& f) : f_(f) {}

  // On failure v keeps its value. read_library counts on the Got result alone to try the
  // unformatted form on the same ne.
  Got integer(std::int32_t& v) override {
    if (!next("an integer in columns 1-10")) return Got::end;
    const auto i = platform::parse_int_field(field(line_, 1, cw));
    if (!i) return bad();
    v = *i;
    return Got::ok;
  }
  // Takes a new line for every eight numbers, and the inner loop also stops at the end of out, so
  // a last line may be partly used. Ten values take two lines: k = 0 gives eight, k = 8 gives two,
  // the second of them (j = 1) from columns 11-20. An empty span takes no line.
  Got reals(std::span<float> out) override {
    for (std::size_t k = 0; k < out.size(); k += per_line) {
      if (!next("numbers of 10 columns, eight a line")) return Got::end;
      for (std::size_t j = 0; j < per_line && k + j < out.size(); ++j) {
        const auto r = platform::parse_real_field(field(line_, 1 + cw * j, cw));
        if (!r) return bad();
        out[k + j] = *r;
      }
    }
    return Got::ok;
  }
  Got key(std::string& k) override {
    if (!next("a key in columns 1-2")) return Got::end;
    k = fmt::text_field(line_, 2);
    return Got::ok;
  }
  Got name(std::string& n) override {
    if (!next("a reaction name in columns 1-8")) return Got::end;
    n = fmt::text_field(line_, 8);
    return Got::ok;
  }
  // The three fields are parsed only to check that the line has the expected shape; their values
  // are dropped.
  Got second_line() override {
    if (!next("a real in columns 1-10 and integers in columns 21-30, 31-40")) return Got::end;
    if (!platform::parse_real_field(field(line_, 1, cw)) ||
        !platform::parse_int_field(field(line_, 21, cw)) ||
        !platform::parse_int_field(field(line_, 31, cw))) {
      return bad();
    }
    return Got::ok;
  }
  std::string failure() const override {
    // count_ holds the lines already taken. At the end of the file the line wanted is therefore
    // the next one, while a line that was read but not understood is already counted.
    if (at_end_) {
      return "line " + std::to_string(count_ + 1) + ": expected " + expected_ +
             ", found the end of the file";
    }
    return "line " + std::to_string(count_) + ": expected " + expected_ + ", read \"" +
           fmt::printable(line_, 40) + "\"";
  }

 private:
  // The expectation is stored before the read, so that failure() can name it when the file ends
  // here too.
  bool next(const char* expected) {
    expected_ = expected;
    auto l = f_.next_line();
    at_end_ = !l;
    if (!l) return false;
    ++count_;
    line_ = std::move(*l);
    return true;
  }
  Got bad() {
    at_end_ = false;
    return Got::error;
  }

  platform::TextFile& f_;
  std::string line_;
  std::string expected_;
  std::int32_t count_ = 0;
  bool at_end_ = false;
};

// The unformatted form: one record an item.
class Unformatted final : public LibraryForm {
 public:
  bool open(const std::string& path) {
    return platform::framing::open_read(f_, path) == platform::framing::Status::ok;
  }

  Got integer(std::int32_t& v) override {
    if (const Got g = record(4, "an integer (4 bytes)"); g != Got::ok) return g;
    // The 32 bits are taken over as a signed number, so four bytes of 255 give -1, which the range
    // check on NE then turns away.
    v = static_cast<std::int32_t>(word(0));
    return Got::ok;
  }
  // All values come from one record, whatever their number; the formatted form spreads them over
  // lines.
  Got reals(std::span<float> out) override {
    if (const Got g = record(4 * out.size(), "group values (4 bytes each)"); g != Got::ok) return g;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::bit_cast<float>(word(4 * i));
    return Got::ok;
  }
  Got key(std::string& k) override {
    if (const Got g = record(2, "a key (2 bytes)"); g != Got::ok) return g;
    k = text(0, 2);
    return Got::ok;
  }
  Got name(std::string& n) override {
    if (const Got g = record(24, "a reaction name and text (24 bytes)"); g != Got::ok) return g;
    n = text(0, 8);
    return Got::ok;
  }
  Got second_line() override { return record(20, "a real, 8 characters, two integers (20 bytes)"); }
  std::string failure() const override {
    // A record that fails is not counted, unlike a formatted line that cannot be parsed, so both
    // messages here use count_ + 1.
    if (at_end_) return "record " + std::to_string(count_ + 1) + ": expected " + expected_ +
                        ", found the end of the file";
    return "record " + std::to_string(count_ + 1) + ": expected " + expected_ + ": " + f_.message;
  }
  // Must not give an empty string: read_library takes an empty as_binary to mean that the
  // unformatted form was opened and read.
  std::string open_failure() const { return f_.message.empty() ? "cannot be opened" : f_.message; }

 private:
  Got record(std::size_t bytes, const char* expected) {
    expected_ = expected;
    // The buffer gets the size of the item, which keeps the offsets used by word() and text()
    // within it.
    bytes_.resize(bytes);
    // The span form: the record must hold at least the bytes asked for.
    const auto st = platform::framing::read_record(f_, std::span<std::uint8_t>(bytes_));
    at_end_ = (st == platform::framing::Status::end);
    if (st == platform::framing::Status::ok) {
      ++count_;
      return Got::ok;
    }
    return at_end_ ? Got::end : Got::error;
  }
  // Puts the value together byte by byte, so the result does not depend on the byte order of the
  // machine: bytes 0, 1, 0, 0 give 256. The caller must have read at least at + 4 bytes.
  std::uint32_t word(std::size_t at) const {
    return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
  }
  std::string text(std::size_t at, std::size_t n) const {
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(at + n));
  }

  platform::framing::SeqFile f_;
  std::vector<std::uint8_t> bytes_;
  std::string expected_;
  std::int32_t count_ = 0;
  bool at_end_ = false;
};

// Both not_found and prompt_again lead to a new question, the first with a message; broken gives
// up the file.
enum class Search { found, not_found, prompt_again, broken };

// Reads the library from NE on (ne given) and looks for the reaction.
Search search(LibraryForm& lib, std::int32_t ne, const std::string& name, std::string& found,
              store::Curve& c) {
  // NE boundaries enclose NE - 1 groups. The caller must have checked that ne is at least 2 and
  // fits the arrays, since the spans below are made from it unchecked.
  const auto n = static_cast<std::size_t>(ne - 1);
  // The curve arrays are filled from index 1. The values of each entry are read straight into c.y
  // over those of the entry before, so at a match they are already in place.
  const std::span<float> energies(c.x.data() + 1, static_cast<std::size_t>(ne));
  const std::span<float> values(c.y.data() + 1, n);
  if (lib.reals(energies) != Got::ok) return Search::broken;

  std::int32_t n1 = 0;
  if (lib.integer(n1) != Got::ok) return Search::broken;
  std::string key;
  for (std::int32_t k = 0; k < n1; ++k) {
    // The values are read even when the key does not match, because the items can only be passed
    // in order.
    if (lib.key(key) != Got::ok || lib.reals(values) != Got::ok) return Search::broken;
    // Only the first two characters of the name count in this list, and a match here ends the
    // search before the second list is read.
    if (key == name.substr(0, 2)) {
      found = key + std::string(6, ' ');
      return Search::found;
    }
  }

  std::int32_t n2 = 0;
  if (lib.integer(n2) != Got::ok) return Search::broken;
  std::string reaction;
  for (std::int32_t k = 0; k < n2; ++k) {
    const Got g = lib.name(reaction);
    // A file that ends where a name is due leads back to the question without a message; an end at
    // any other item counts as broken.
    if (g == Got::end) return Search::prompt_again;
    // The reads run from left to right and stop at the first that fails, so failure() describes
    // that item.
    if (g != Got::ok || lib.second_line() != Got::ok || lib.reals(values) != Got::ok) {
      return Search::broken;
    }
    if (reaction.substr(0, 4) == name.substr(0, 4) && reaction.substr(4, 4) == name.substr(4, 4)) {
      found = reaction;
      return Search::found;
    }
  }
  return Search::not_found;
}

}  // namespace

std::string search_name(std::string_view typed) {
  std::string name = fmt::text_field(typed, 8);
  for (char& ch : name) {
    // Unsigned, so that codes above 127 also pass the test where char is signed. As an example, n
    // (110) becomes N (78).
    const auto code = static_cast<unsigned char>(ch);
    if (code > 96) ch = static_cast<char>(code - 32);
  }
  return name;
}

}  // namespace detail

// Each pass of the loop asks for one name and reads the library from its start. A name that is not
// found goes round again; a curve, a # or an unreadable file returns. xunit and iun are set before
// the question, so they are changed even when the user ends with #.
LibraryResult read_library(platform::TextFile& f, const std::string& path, store::EnergyUnit& xunit,
                           std::int32_t& iun, store::Curve& c) {
  using detail::Got;
  for (;;) {
    f.rewind();
    xunit = store::EnergyUnit::MeV;
    // The library gives no uncertainties, and c.dy is not filled here.
    iun = 0;
    con::line(fmt::list({"DOSCROSS FORMAT, give short reaction code name"}));
    con::line(fmt::list({"e.g. NI58P (maximum 8 characters)"}));
    con::line(fmt::list({"terminate plotting reactions by asc 35 = #"}));
    const std::string typed = con::read_text(8);
    if (typed[0] == '#') return {Outcome::end_of_file, {}, {}};
    const std::string name = detail::search_name(typed);

    // Form detection: NE as a formatted integer, else as the first
    // unformatted record.
    detail::Formatted formatted(f);
    detail::Unformatted unformatted;
    // Points to one of the two objects of this pass; the search and its error message then work
    // the same for both forms.
    detail::LibraryForm* lib = &formatted;
    std::int32_t ne = 0;
    // NE alone decides the form: once it reads as a formatted integer, a later fault does not lead
    // to a try as unformatted.
    if (formatted.integer(ne) != Got::ok) {
      std::string as_binary;
      if (!unformatted.open(path)) {
        as_binary = unformatted.open_failure();
      } else if (unformatted.integer(ne) != Got::ok) {
        as_binary = unformatted.failure();
      }
      if (!as_binary.empty()) {
        // Readable neither way: say so and leave for the file prompt.
        con::line(" " + fmt::printable(path) + " is not a cross-section library: formatted, " +
                  formatted.failure() + "; unformatted, " + as_binary);
        return {Outcome::file_prompt, {}, {}};
      }
      lib = &unformatted;
    }
    // One group needs two boundaries, and x must hold all NE of them; search() relies on this
    // check.
    if (ne < 2 || ne > store::maxx()) {
      con::line(" " + fmt::printable(path) + ": the library gives NE =" + fmt::I(11, ne) +
                " energies, this reader takes 2 to" + fmt::list({store::maxx()}));
      return {Outcome::file_prompt, {}, {}};
    }

    std::string found;
    switch (detail::search(*lib, ne, name, found, c)) {
      case detail::Search::found: {
        LibraryResult r{Outcome::curve, {}, found};
        // With NE = 5 the curve has 4 values and 5 boundaries.
        c.n = ne - 1;
        c.np = ne;
        r.info.modin = store::InputKind::histogram;
        r.info.modpl = 1;
        r.info.xunit = store::EnergyUnit::MeV;
        r.info.ymaxc = -1.0E30F;
        for (std::int32_t i = 1; i <= c.n; ++i) {
          r.info.ymaxc = std::max(r.info.ymaxc, c.y[static_cast<std::size_t>(i)]);
        }
        return r;
      }
      case detail::Search::not_found:
        con::line(fmt::list({"THIS REACTION IS NOT ON THE FILE, GIVE CORRECT NAME"}));
        // Leaves the switch only; the loop then asks for another name.
        break;
      case detail::Search::prompt_again:
        break;
      case detail::Search::broken:
        con::line(" " + fmt::printable(path) + " cannot be read as a cross-section library: " + lib->failure());
        return {Outcome::file_prompt, {}, {}};
    }
  }
}

}  // namespace vanto::readers
