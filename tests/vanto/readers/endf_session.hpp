// One call of the ENDF reader with scripted answers, and the records of
// small tapes made by the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/format.hpp"
#include "platform/textfile.hpp"
#include "session.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"
#include "vanto/store/units.hpp"

namespace readers_test {

// One call of the reader on a file: through the path (the buffered tape)
// or through the text file alone.
struct EndfRun {
  Transcript t;
  vanto::readers::EndfResult r;
  vanto::store::EnergyUnit xunit = vanto::store::EnergyUnit::none;
  vanto::store::Curve c;
};

inline EndfRun endf_session(const std::string& path, const std::string& answers, std::int32_t icurve = 1,
                            std::int32_t xunit = 99, bool by_path = true) {
  EndfRun run;
  run.xunit = unit(xunit);
  platform::TextFile f;
  EXPECT_TRUE(f.open(path)) << path;
  run.t = run_with(answers, [&] {
    run.r = by_path ? vanto::readers::read_endf(f, path, icurve, run.xunit, run.c)
                    : vanto::readers::read_endf(f, icurve, run.xunit, run.c);
  });
  return run;
}

inline bool has_line(const std::string& out, const std::string& line) {
  return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

// A record of 75 columns: the fields (66 columns), MAT, MF, MT.
inline std::string record(std::string_view fields, std::int32_t mat, std::int32_t mf, std::int32_t mt) {
  return platform::fmt::text_field(fields, 66) + platform::fmt::I(4, mat) + platform::fmt::I(2, mf) +
         platform::fmt::I(3, mt) + "\n";
}
inline std::string real(float v) { return platform::fmt::E(11, 4, v); }
inline std::string integer(std::int32_t v) { return platform::fmt::I(11, v); }

}  // namespace readers_test
