/*
 * Keeps a run's curves in memory, next to one shared work curve and the settings. Points pass
 * between the one-based arrays of a Curve and the zero-based arrays of a stored curve: append
 * copies slots 1 to np out, read copies them back. The interpolation laws of a stored curve are
 * derived from its kind and from the ranges read with it, and are derived again when the kind
 * changes. Curve numbers run from 1, and a number out of range changes nothing.
 */
#include "vanto/store/store.hpp"

#include <errno.h>  // program_invocation_short_name

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/numbers.hpp"
#include "vanto/store/testing.hpp"

namespace vanto::store {

namespace {

// The limit in force, taken from the environment at its first use (when
// the work arrays are made, at the start of a run). A refused value is
// said once on standard error.
std::int32_t& limit() {
  static std::int32_t points = [] {
    const MaxPoints m = parse_maxpoints(std::getenv("VANTO_MAX_POINTS"));
    if (!m.refused.empty()) {
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, m.refused.c_str());
    }
    return m.points;
  }();
  return points;
}

bool created = false;
std::vector<StoredCurve> curves;

}  // namespace

// Built without its arrays, so that start-up does not fix the point limit; make_work fills it in.
Curve work{Curve::Unmade{}};
Settings settings;

void make_work() {
  if (work.x.empty()) work = Curve{};
}

std::int32_t maxpoints() { return limit(); }
std::int32_t maxx() { return limit() + 1; }

MaxPoints parse_maxpoints(const char* value) {
  MaxPoints m;
  if (value == nullptr || *value == '\0') return m;
  const std::string_view v(value);
  if (const auto n = platform::whole_number(v, least_maxpoints, most_maxpoints)) {
    m.points = *n;
    return m;
  }
  m.refused = "VANTO_MAX_POINTS=" + std::string(v.substr(0, 40)) +
              (v.size() > 40 ? "..." : "") + " is not a number of points from " +
              std::to_string(least_maxpoints) + " to " + std::to_string(most_maxpoints) +
              "; using " + std::to_string(default_maxpoints);
  return m;
}

void detail::set_maxpoints(std::int32_t points) {
  // limit() is a reference, so this overwrites the value in force; work is then remade at the new
  // size and loses its points.
  limit() = std::clamp(points, least_maxpoints, most_maxpoints);
  work = Curve{};
}

// Slot 0 is spare: a limit of 1000 gives maxx() 1001 and arrays of 1002.
Curve::Curve()
    : x(static_cast<std::size_t>(maxx()) + 1),
      y(static_cast<std::size_t>(maxx()) + 1),
      dy(static_cast<std::size_t>(maxx()) + 1) {}

bool exists() { return created; }

void create() {
  created = true;
  curves.clear();
}

void rewind() { curves.clear(); }

// The ranges read hold only while both kinds are histogram or neither is; otherwise one law covers
// all np points.
std::vector<LawRange> laws_for(std::int32_t np, InputKind modin, const ReadLaws& read) {
  const bool histogram = modin == InputKind::histogram;
  if (histogram == (read.kind == InputKind::histogram) && !read.ranges.empty()) {
    return read.ranges;
  }
  return one_law(np, histogram ? Law::histogram : Law::linlin);
}

void append(const Curve& c, InputKind modin) { append(c, modin, ReadLaws{modin, {}}); }

void append(const Curve& c, InputKind modin, ReadLaws read) {
  StoredCurve s;
  // The bound comes from x alone, so y and dy must be as long as x.
  s.np = std::clamp(c.np, 0, std::min(maxx(), static_cast<std::int32_t>(c.x.size()) - 1));
  s.modin = modin;
  auto first = [&](const std::vector<float>& a) {
    return std::vector<float>(a.begin() + 1, a.begin() + 1 + s.np);
  };
  s.x = first(c.x);
  s.y = first(c.y);
  s.dy = first(c.dy);
  s.read = std::move(read);
  s.laws = laws_for(s.np, modin, s.read);
  curves.push_back(std::move(s));
}

std::int32_t count() { return static_cast<std::int32_t>(curves.size()); }

bool read(std::int32_t k, Curve& c, InputKind& modin) {
  if (k < 1 || k > count()) return false;
  const StoredCurve& s = curves[static_cast<std::size_t>(k - 1)];
  c.np = s.np;
  // A curve made before the limit was raised gets the room it needs.
  const auto room = static_cast<std::size_t>(s.np) + 1;
  for (std::vector<float>* a : {&c.x, &c.y, &c.dy}) {
    if (a->size() < room) a->resize(room, 0.0F);
  }
  std::copy(s.x.begin(), s.x.end(), c.x.begin() + 1);
  std::copy(s.y.begin(), s.y.end(), c.y.begin() + 1);
  std::copy(s.dy.begin(), s.dy.end(), c.dy.begin() + 1);
  modin = s.modin;
  return true;
}

void set_modin(std::int32_t k, InputKind modin) {
  if (k < 1 || k > count()) return;
  StoredCurve& s = curves[static_cast<std::size_t>(k - 1)];
  s.modin = modin;
  // s.read stays untouched, so switching to histogram and back restores the ranges read.
  s.laws = laws_for(s.np, modin, s.read);
  s.logs = KeptLogs{};
}

// The pointer goes into curves and may dangle after an append.
KeptLogs* kept_logs(std::int32_t k) {
  if (k < 1 || k > count()) return nullptr;
  return &curves[static_cast<std::size_t>(k - 1)].logs;
}

std::optional<Tabulation> tabulation(std::int32_t k) {
  if (k < 1 || k > count()) return std::nullopt;
  const StoredCurve& s = curves[static_cast<std::size_t>(k - 1)];
  // The spans view the stored arrays; set_modin replaces laws, and rewind frees all three.
  return Tabulation{s.x, s.y, s.laws};
}

KeptCurves take_curves() {
  KeptCurves kept{std::move(curves)};
  curves.clear();
  return kept;
}

// Curves appended since take_curves are dropped.
void put_back(KeptCurves kept) { curves = std::move(kept.curves); }

// The point limit outlives a reset.
void reset() {
  created = false;
  curves.clear();
  work = Curve{};
  settings = Settings{};
}

}  // namespace vanto::store
