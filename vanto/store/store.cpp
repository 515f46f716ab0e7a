#include "vanto/store/store.hpp"

#include <algorithm>

namespace vanto::store {

Curve work;
Settings settings;

namespace {

bool created = false;
std::vector<StoredCurve> curves;

}  // namespace

bool exists() { return created; }

void create() {
  created = true;
  curves.clear();
}

void rewind() { curves.clear(); }

void append(const Curve& c, InputKind modin) {
  StoredCurve s;
  s.np = std::clamp(c.np, 0, maxx);
  s.modin = modin;
  auto first = [&](const auto& a) { return std::vector<float>(a.begin() + 1, a.begin() + 1 + s.np); };
  s.x = first(c.x);
  s.y = first(c.y);
  s.dy = first(c.dy);
  curves.push_back(std::move(s));
}

std::int32_t count() { return static_cast<std::int32_t>(curves.size()); }

bool read(std::int32_t k, Curve& c, InputKind& modin) {
  if (k < 1 || k > count()) return false;
  const StoredCurve& s = curves[static_cast<std::size_t>(k - 1)];
  c.np = s.np;
  std::copy(s.x.begin(), s.x.end(), c.x.begin() + 1);
  std::copy(s.y.begin(), s.y.end(), c.y.begin() + 1);
  std::copy(s.dy.begin(), s.dy.end(), c.dy.begin() + 1);
  modin = s.modin;
  return true;
}

void set_modin(std::int32_t k, InputKind modin) {
  if (k >= 1 && k <= count()) curves[static_cast<std::size_t>(k - 1)].modin = modin;
}

void reset() {
  created = false;
  curves.clear();
  work = Curve{};
  settings = Settings{};
}

}  // namespace vanto::store
