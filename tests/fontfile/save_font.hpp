// A font file written whole with its three records, as the tests make
// them (GLYFO writes its own beside the old one and renames it).
#pragma once

#include <string>

#include "fontfile/fontfile.hpp"
#include "platform/framing.hpp"

namespace fontfile_tests {

// Creates or replaces the font file at path; message says why it failed.
inline fontfile::Status save(const std::string& path, const fontfile::Font& font,
                             std::string& message) {
  namespace fr = platform::framing;
  using fontfile::Status;
  fontfile::SeqFile file;
  Status s = fr::create(file, path);
  if (s == Status::ok) s = fontfile::write_widths(file, font);
  if (s == Status::ok) s = fontfile::write_big(file, font);
  if (s == Status::ok) s = fontfile::write_small(file, font);
  if (s == Status::ok) s = fr::close(file);
  if (s != Status::ok) message = file.message;
  fr::close(file);
  return s;
}

}  // namespace fontfile_tests
