// The font file ZEVA.FON: its three records in the unformatted framing.
#include "fontfile/fontfile.hpp"

namespace fontfile {

namespace {

namespace fr = platform::framing;

// A record that should be there but is not: the end of the file counts as
// an error of the font file.
Status expect_record(SeqFile& file, Status s, int record) {
  // Status::end stops here: it leaves as an error with failed and message filled in, so callers
  // need no separate test for a short file.
  if (s == Status::end) {
    file.failed = true;
    file.message = file.name + ": file ends before record " + std::to_string(record);
    return Status::error;
  }
  // Adds the record number only if the message lacks it, so it is not named twice.
  if (s == Status::error && file.message.find("record " + std::to_string(record)) == std::string::npos) {
    file.message += " (record " + std::to_string(record) + ")";
  }
  return s;
}

}  // namespace

// Shifts on the unsigned value fix the byte order whatever the host's: 300 (0x12C) is stored as 2C
// 01 00 00, and -2 as FE FF FF FF.
std::array<std::uint8_t, width_bytes> encode_widths(const std::array<std::int32_t, glyphs>& w) {
  std::array<std::uint8_t, width_bytes> b{};
  for (std::size_t i = 0; i < w.size(); ++i) {
    const auto u = static_cast<std::uint32_t>(w[i]);
    b[4 * i] = static_cast<std::uint8_t>(u);
    b[4 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    b[4 * i + 2] = static_cast<std::uint8_t>(u >> 16);
    b[4 * i + 3] = static_cast<std::uint8_t>(u >> 24);
  }
  return b;
}

// Inverse of encode_widths: 2C 01 00 00 gives 0x2C + 0x100 = 300.
std::array<std::int32_t, glyphs> decode_widths(std::span<const std::uint8_t, width_bytes> b) {
  std::array<std::int32_t, glyphs> w{};
  for (std::size_t i = 0; i < w.size(); ++i) {
    const std::uint32_t u = std::uint32_t{b[4 * i]} | (std::uint32_t{b[4 * i + 1]} << 8) |
                            (std::uint32_t{b[4 * i + 2]} << 16) | (std::uint32_t{b[4 * i + 3]} << 24);
    w[i] = static_cast<std::int32_t>(u);
  }
  return w;
}

Status write_widths(SeqFile& file, const Font& font) {
  const auto bytes = encode_widths(font.widths);
  return fr::write_record(file, bytes);
}

Status write_big(SeqFile& file, const Font& font) { return fr::write_record(file, font.big); }

Status write_small(SeqFile& file, const Font& font) { return fr::write_record(file, font.small); }

Status read_widths(SeqFile& file, Font& font) {
  std::array<std::uint8_t, width_bytes> bytes{};
  Status s = expect_record(file, fr::read_record(file, bytes), 1);
  // Decoding waits for a good status, so a failed read leaves font.widths as it was.
  if (s == Status::ok) font.widths = decode_widths(bytes);
  return s;
}

Status read_big(SeqFile& file, Font& font) {
  return expect_record(file, fr::read_record(file, font.big), 2);
}

Status read_small(SeqFile& file, Font& font) {
  return expect_record(file, fr::read_record(file, font.small), 3);
}

// The order matters: each reader takes whatever record comes next, and its number serves only the
// message. Stopping at the first failure can leave font partly filled.
Status read_font(SeqFile& file, Font& font) {
  Status s = read_widths(file, font);
  if (s == Status::ok) s = read_big(file, font);
  if (s == Status::ok) s = read_small(file, font);
  return s;
}

Status load(const std::string& path, Font& font, std::string& message) {
  SeqFile file;
  Status s = fr::open_read(file, path);
  if (s == Status::ok) s = read_font(file, font);
  // Copied before the file is closed, and only on failure; after a good load the caller's message
  // is untouched.
  if (s != Status::ok) message = file.message;
  fr::close(file);
  return s;
}

}  // namespace fontfile
