// The font file reader (fontfile::load and the record readers): the input
// as a font file. A font that loads must write and load again unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "common.hpp"
#include "fontfile/fontfile.hpp"
#include "tests/fontfile/save_font.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::input_file({reinterpret_cast<const char*>(data), size});
  fontfile::Font font;
  std::string message;
  const auto st = fontfile::load(path, font, message);
  if (st != fontfile::Status::ok) {
    fuzz::check(!message.empty(), "a font file refused without a message");
    return 0;
  }
  const std::string again = fuzz::scratch() + "/again.fon";
  fuzz::check(fontfile_tests::save(again, font, message) == fontfile::Status::ok, "save fails");
  fontfile::Font back;
  fuzz::check(fontfile::load(again, back, message) == fontfile::Status::ok, "saved font does not load");
  fuzz::check(back.widths == font.widths && back.big == font.big && back.small == font.small,
              "saved font loads different");
  return 0;
}
