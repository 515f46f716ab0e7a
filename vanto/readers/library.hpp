// The DOSCROSS (SAND-II) cross-section library, formatted or unformatted.
// Both forms hold the same items in the same order:
//
//   NE                      formatted: I10            unformatted: 1 integer
//   NE energies (MeV)       8E10.3 a line             NE reals
//   N1                      I10                       1 integer
//   N1 times: key           A2                        2 bytes
//             NE-1 values   8E10.3 a line             NE-1 reals
//   N2                      I10                       1 integer
//   N2 times: name, text    A4,A4,2X,A16              24 bytes
//             real, chars,  E10.3,A8,2X,2I10          20 bytes
//             two integers
//             NE-1 values   8E10.3 a line             NE-1 reals
//
// In the unformatted form each item is one record; integers and reals are
// 4 bytes little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vanto::readers::detail {

// How a read of one item went.
enum class Got { ok, end, error };

// One form of the library, read item by item from its start.
class LibraryForm {
 public:
  virtual ~LibraryForm() = default;
  virtual Got integer(std::int32_t& v) = 0;
  virtual Got reals(std::span<float> out) = 0;
  virtual Got key(std::string& k) = 0;        // 2 characters
  virtual Got name(std::string& name) = 0;    // 8 characters (the text is read, not kept)
  virtual Got second_line() = 0;              // read, not kept
  // Where the last read was and why it failed, for a message.
  virtual std::string failure() const = 0;
};

// The reaction name as the search compares it: 8 characters, every code
// above 96 lowered by 32.
std::string search_name(std::string_view typed);

}  // namespace vanto::readers::detail
