// The curve store and the plot settings: the work arrays of one curve, the
// stored curves of the present plot with their per-curve table, and the
// settings of the whole plot. All arrays are 1-based as the dialogue and the
// drawing count them: element 0 is unused.
//
// The store is kept in memory. It keeps the curves in the order they were
// added, and supports append, rewind (a new plot) and read-back of curve k.
// The per-curve table grows with the store, so a plot may hold more than 50
// curves.
//
// The table size of one curve, maxpoints(), is set once at program start
// from VANTO_MAX_POINTS (default 5000): every reader delivers at most that
// many y values, and x, y, dy have room for one more (the boundaries of
// maxpoints() bins).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.hpp"
#include "vanto/store/interp.hpp"
#include "vanto/store/units.hpp"

namespace vanto::store {

inline constexpr std::int32_t default_maxpoints = 5000;
inline constexpr std::int32_t least_maxpoints = 2;          // VANTO_MAX_POINTS range
inline constexpr std::int32_t most_maxpoints = 10000000;

// The limit in force: y values a reader delivers at most.
std::int32_t maxpoints();
// Room of x, y, dy: maxpoints() + 1.
std::int32_t maxx();

// What a VANTO_MAX_POINTS value gives: the limit, and why the value was
// refused (empty when it was taken). No value or an empty one gives the
// default silently; anything but a whole number from least_maxpoints to
// most_maxpoints gives the default and a reason.
struct MaxPoints {
  std::int32_t points = default_maxpoints;
  std::string refused;
};
MaxPoints parse_maxpoints(const char* value);

// The work arrays of one curve, shared by the readers and the plot loop;
// each has maxx() + 1 entries (element 0 unused), zero when made.
struct Curve {
  Curve();
  struct Unmade {};
  explicit Curve(Unmade) noexcept {}  // no arrays yet (store::work before make_work)
  std::vector<float> x;   // bin boundaries (histogram) or abscissae (points)
  std::vector<float> y;   // values
  std::vector<float> dy;  // one standard deviation of y
  std::int32_t n = 0;                // y values read
  std::int32_t np = 0;               // x values of the curve: n + 1 (histogram) or n (points)
};

// The input kind of a curve (modin): np bin boundaries of np - 1 bins, or
// np points. The readers give one of the two; a number typed at the menu
// is kept as it is, and every kind but histogram is drawn as points.
enum class InputKind : std::int32_t { histogram = 1, points = 2 };

// The interpolation a reader gives a curve: the input kind it read and the
// law ranges of its np points for that kind (an ENDF section's NBT, INT
// pairs). No ranges: histogram over the bins for histogram input, lin-lin
// for points.
struct ReadLaws {
  InputKind kind = InputKind::histogram;
  std::vector<LawRange> ranges;
};

// The law ranges a curve of np points follows as input kind modin: the
// reader's own while the curve is read as the kind the reader gave (every
// kind but histogram counts as points), else histogram over the bins or
// lin-lin.
std::vector<LawRange> laws_for(std::int32_t np, InputKind modin, const ReadLaws& read);

// What the values of a curve as drawn depend on besides its data: the
// factor they are drawn with, per unit lethargy or not, the input kind.
struct DrawnKey {
  float factor = 1.0F;
  bool per_lethargy = false;
  InputKind modin = InputKind::histogram;
  bool operator==(const DrawnKey&) const = default;
};

// The logarithms a drawing keeps with a stored curve for its logarithmic
// axes: each the float log10 the axis transform takes of a value, NaN
// where the value is not positive (no logarithm). Arrays of np + 1, 1-based
// as the work arrays (element 0 unused); empty when none are kept. The
// store empties them when the curve changes; the drawing fills them and
// empties those of a linear axis (curves::drawcurve).
struct KeptLogs {
  std::vector<float> x;      // of x[i]
  DrawnKey key;              // of the values below
  std::vector<float> y;      // of the value as drawn
  std::vector<float> upper;  // of the value plus its uncertainty, as drawn
  std::vector<float> lower;  // of the value less its uncertainty, as drawn
};

// One curve as the store keeps it: header (np, modin), data and laws.
struct StoredCurve {
  std::int32_t np = 0;
  InputKind modin = InputKind::histogram;
  std::vector<float> x, y, dy;  // np values each, 0-based
  std::vector<LawRange> laws;   // the law ranges in force: laws_for(np, modin, read)
  ReadLaws read;                // as the reader gave them
  KeptLogs logs;                // kept by the drawing until the curve changes
};

// Per-curve settings, k = 1 .. ncurves.
struct CurveEntry {
  std::int32_t modpl = 1;  // 1 histogram, 2 line, 3 points, 4..42 symbols
  float fakt = 1.0F;       // factor; 0.0 = scale to the maximum when drawing
  std::int32_t iun = 0;    // 1: draw uncertainty bars
  std::string text;        // curve text, 20 characters
  std::string com;         // the comment its file gave (the plot's com when it was added)
  EnergyUnit xunit = EnergyUnit::none;  // unit of its stored x values (none: not known)
};

// The x range of the next plot and its y range (both 0.0: automatic).
struct Limits {
  float xmin = 0.0F, xmax = 0.0F;
  float ymin = 0.0F, ymax = 0.0F;
};

// Tick lengths, cm: strix of the ticks of the y axis (along x), striy of
// those of the x axis (along y).
struct Ticks {
  float strix = 25.0F;
  float striy = 15.0F;
};

// Settings of the whole plot. Written by the plot loop only (the menu
// hands back the settings it edited); every redraw starts from them.
struct Settings {
  std::int32_t lay = 1;       // 1 lin-lin, 2 log x, 3 log y, 4 log-log
  std::int32_t ifee = 0;      // 1: plot y*x (per unit lethargy)
  std::string com = platform::fmt::text_field("", 20);           // comment line
  std::string xtext = platform::fmt::text_field("CHANNEL", 20);  // x-axis title
  std::string ytext = platform::fmt::text_field("", 20);         // y-axis title
  Limits limits;                   // ranges of the next plot
  std::int32_t ik = 0;             // curve whose integral is asked for
  std::int32_t ikold = 0;          // curve of the last integral
  float x1 = 0.0F, x2 = 0.0F;      // limits of the last integral
  float symbol_height = 0.3F;      // cm, special symbols
  std::string plotfile = platform::fmt::text_field("COM1", 40);  // plot-file name, A40 or longer
  Ticks ticks;                               // tick lengths
  std::int32_t ncurves = 0;        // curves of the present plot
  std::vector<CurveEntry> curves;  // entry k at curves[k - 1]
};

// The lasting records of the program: the work arrays, the settings and the
// stored curves. The work arrays are made by make_work, not at program
// start, so that the limit is read (and a memory shortage met) in the run.
extern Curve work;
extern Settings settings;

// Makes the work arrays with the room of the limit in force, taken from
// VANTO_MAX_POINTS at the first call (a refused value said on standard
// error); arrays made before stay. May throw std::bad_alloc.
void make_work();

// True once the first curve was stored (the store "file" exists).
bool exists();
// Creates the store (first call of the plot loop).
void create();
// Starts a new plot: no stored curves, ncurves = 0.
void rewind();
// Appends the curve held in c (np values of x, y, dy) with its input kind
// and the laws its reader gave (no ranges: those of the kind modin).
void append(const Curve& c, InputKind modin);
void append(const Curve& c, InputKind modin, ReadLaws read);
// Number of curves held.
std::int32_t count();
// Reads curve k (1-based) back into c (its np values of x, y and dy; the
// elements beyond stay as they were) and its input kind into modin; false
// when there is no curve k (the read fault that ends a plot cycle).
bool read(std::int32_t k, Curve& c, InputKind& modin);
// Changes the stored input kind of curve k, and its laws with it.
void set_modin(std::int32_t k, InputKind modin);
// The logarithms kept with curve k (1-based), for the drawing to read and
// fill; null when there is no curve k.
KeptLogs* kept_logs(std::int32_t k);
// Curve k (1-based) as its laws read it, until the store changes; no value
// when there is no curve k.
std::optional<Tabulation> tabulation(std::int32_t k);

// The stored curves of a plot, taken out whole to be put back later (the
// plot loop keeps the plot before a ratio plot so).
struct KeptCurves {
  std::vector<StoredCurve> curves;
};
// Takes every stored curve out: the store then holds none (as after rewind).
KeptCurves take_curves();
// The store holds the kept curves again, and only those.
void put_back(KeptCurves kept);
// Puts the whole store and the settings back to their program-start state.
void reset();

}  // namespace vanto::store
