// The unformatted sequential framing (platform/framing.hpp): the input as a
// file, read record by record whole, then again in pieces of the sizes the
// readers ask for; and the input cut at its line feeds into records that
// are written, read back and compared.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common.hpp"
#include "platform/framing.hpp"

namespace fr = platform::framing;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::input_file(bytes);

  fr::SeqFile f;
  if (fr::open_read(f, path) == fr::Status::ok) {
    std::vector<std::uint8_t> rec;
    std::size_t records = 0;
    fr::Status st = fr::Status::ok;
    while ((st = fr::read_record(f, rec)) == fr::Status::ok) ++records;
    fuzz::check(st == fr::Status::end || !f.message.empty(), "an error without a message");

    // Records of the sizes the library and font readers ask for.
    static constexpr std::size_t sizes[] = {4, 2, 24, 20, 0, 336, 128, 129};
    std::array<std::uint8_t, 336> buf{};
    fuzz::check(fr::rewind(f) == fr::Status::ok, "rewind of a file being read fails");
    for (std::size_t k = 0; k <= records; ++k) {
      const std::size_t n = sizes[k % std::size(sizes)];
      if (fr::read_record(f, std::span<std::uint8_t>(buf.data(), n)) != fr::Status::ok) break;
    }
    fr::close(f);
  }

  // Round trip.
  std::vector<std::vector<std::uint8_t>> records;
  std::vector<std::uint8_t> cur;
  for (std::uint8_t b : std::span<const std::uint8_t>(data, size)) {
    if (b == '\n') {
      records.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(b);
    }
  }
  records.push_back(cur);
  fr::SeqFile w;
  const std::string out = fuzz::scratch() + "/records";
  fuzz::check(fr::create(w, out) == fr::Status::ok, "scratch file cannot be created");
  for (const auto& r : records) fuzz::check(fr::write_record(w, r) == fr::Status::ok, "write fails");
  fuzz::check(fr::rewind(w) == fr::Status::ok, "rewind after writing fails");
  std::vector<std::uint8_t> back;
  for (const auto& r : records) {
    fuzz::check(fr::read_record(w, back) == fr::Status::ok, "a written record cannot be read");
    fuzz::check(back == r, "a record reads back different");
  }
  fuzz::check(fr::read_record(w, back) == fr::Status::end, "no end after the last record");
  fr::close(w);
  return 0;
}
