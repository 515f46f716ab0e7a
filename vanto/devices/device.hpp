// The two drawing devices behind one interface, and the drawing context
// that a pass hands down through the page set-up, the axes, the curves,
// the symbols and the texts.
//
// A device is a table of the few operations a pass draws with (a terminal
// table): the emulated screen (screendevice.cpp, through the adapter's
// window of page centimetres and the pixel fonts) and the plot file
// (plotdevice.cpp, through the operations of hpgl.hpp in plotter units).
// Positions given to a device are page centimetres (29.7 x 21.0 cm, origin
// at the lower left, y up) or its own integer units: screen pixels (y down)
// or plotter units (0.1 mm, y up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vanto/devices/direction.hpp"
#include "vanto/devices/drawn.hpp"
#include "vanto/page/page.hpp"

namespace vanto::devices {

// The two passes of a plot: the same drawing code draws on the screen or
// writes the plot file.
enum class Pass { screen, plot_file };

// What a primitive does with the pen at a point: draw to it, move to it,
// or only go there; a code <= 0 lifts the pen after the move. Other codes
// than those named are taken by the same rules (any other code <= 0 is a
// plain lift, any other positive one goes on as the pen is).
enum class PenCode : std::int32_t {
  draw_lift = -2,  // pen down, to the point, lift
  move_lift = -3,  // pen up, to the point, lift
  lift = -1,       // to the point, lift
  on = 1,          // to the point, the pen as it is
  draw = 2,        // pen down, to the point
  move = 3,        // pen up, to the point
};
constexpr bool draws(PenCode pen) { return pen == PenCode::draw || pen == PenCode::draw_lift; }
constexpr bool moves(PenCode pen) { return pen == PenCode::move || pen == PenCode::move_lift; }
constexpr bool lifts(PenCode pen) { return static_cast<std::int32_t>(pen) <= 0; }

// A point in frame centimetres.
struct FramePoint {
  float x = 0.0F;
  float y = 0.0F;
};

// A point in integer units: a screen pixel or a plotter point.
struct IntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A number label as drawnumber sets it: a blank and the field, padded with
// blanks to 80 characters, and the position (1-based) from which the end
// of the plotter's label is searched, up to number_positions.
struct NumberText {
  std::string text;
  std::size_t search_from = 4;
};
inline constexpr std::size_t number_positions = 20;  // searched for the label's end

// One drawing device.
struct Device {
  // To a page position with the pen as the code says (the line primitives).
  void (*to)(float x, float y, PenCode pen);
  // Lines with the pen down through the page positions (x[i], y[i]) in
  // turn: what to(x[i], y[i], PenCode::draw) point by point draws.
  void (*run)(std::span<const float> x, std::span<const float> y);
  // To a page position along the frame: the screen draws the line whatever
  // the code says, the plotter follows the code.
  void (*frame_to)(float x, float y, PenCode pen);
  // To a point in the device's integer units, the pen as the code says.
  void (*to_units)(IntPoint at, PenCode pen);
  // The pen of a screen colour: the colour itself, or a plotter pen.
  void (*select)(std::int32_t colour);
  // The point symbol centred at a page position.
  void (*point_mark)(float x, float y);
  // Where the strokes of a special symbol centred at a page position start,
  // in integer units (the position moved or the pen lifted there), and the
  // way back after them.
  IntPoint (*stroke_start)(float x, float y);
  void (*stroke_end)(float x, float y, IntPoint start);
  // The first n characters of text (padded with blanks) from a page
  // position, their lower left, h cm high, along x or up along y.
  void (*label)(float x, float y, float h, std::string_view text, std::int32_t n, Direction dir);
  // A number text from a page position, its lower left, h cm high.
  void (*number)(float x, float y, float h, const NumberText& t);
  // What the lines and labels up to the next hint draw: the plot file hands
  // it to its writer, the screen ignores it.
  void (*kind)(const Drawn& what);
};

const Device& screen_device();
const Device& plotfile_device();

// What a drawing call needs: the pass, its device and the page being drawn
// (the page block, written by the page set-up alone). Made once a pass by
// the plot pass and handed down by reference.
struct Context {
  Pass pass;
  const Device& device;
  const page::PageBlock& page;
};

// The context of a pass: its device and the page block.
Context context(Pass pass);

}  // namespace vanto::devices
