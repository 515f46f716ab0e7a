// The plotted numbers as a table: the plot-file pass for a plot-file name
// ending in .csv. Instead of a drawing it writes every curve of the plot
// as rows of the values the drawing puts on the axes, in one CSV file
// (RFC 4180: fields separated by commas, texts quoted where they hold a
// comma or a quote, records ended by CR LF):
//
//   # program,VANTO 1.0                        header records: "# " and a key,
//   # date,2023-11-14                          then the values
//   # x axis,ENERGY/MeV
//   # y axis,F(E)*E
//   # lay,4                                    the axis mode drawn
//   # ifee,1                                   1: y per unit lethargy
//   # x limits,0.100000001,20                  as the plot settled them
//   # y limits,0.00100000005,3.5
//   # comment line,JEFF-3.3 H1
//   # curve,text,comment,fakt,factor,iun,modin,modpl,rows,laws
//   # 1,MAT= 125 MT=102,H-1,1,1,0,2,2,153,1-153 lin-lin
//   curve,x,y,dy,x_left,x_right                the column names, once
//   1,1.00000001e-05,33.4,,,                   one row per point or bin
//   (two empty lines)                          between the curves
//   2,...
//
// Reals have 9 significant digits (%.9g), so each reads back to the very
// float the drawing used. y and dy are after the curve's factor and, with
// ifee 1, per unit lethargy: the factor and the conversion the curve
// drawing takes (curves::effectivefactor, layout::asdrawn), on the page the
// drawing settles. x is in the plot's energy unit, as the readers gave it.
// A histogram's row is one bin: x_left and x_right are its edges, x the
// middle where its bar is drawn (the geometric middle on a logarithmic x
// axis). dy is empty for a curve drawn without uncertainty bars, the edges
// for point curves. factor is the factor the values carry (fakt, or the
// one fakt 0.0 scales with); laws are the interpolation law ranges of the
// stored points ("1-10 lin-lin;10-50 log-log": points 1 to 10, then 10 to
// 50; a histogram's points are its bin edges).
//
// Why this layout: pandas reads it as one frame with
// read_csv(name, comment="#") (blank lines are skipped, the curve column
// tells the curves apart); gnuplot, with set datafile separator ",", skips
// the "#" lines and takes each curve as one data set (index 0, 1, ...),
// which two empty lines separate; Python's csv reads every record, the
// header records being those whose first field begins with "#". Texts
// appear only in header records, so no data row holds a "#" or a quote.
#pragma once

#include "vanto/plot/plot.hpp"
#include "vanto/store/store.hpp"

namespace vanto::plot {

// The plot-file pass of a table: makes the table of the settings' plot (its
// curves 1 .. s.ncurves read back from the store into work, the page
// settled as the drawing settles it) and writes it under the plot-file
// name, replaced whole or not at all (platform/replace). The console shows
// the name as for every plot file; a file that cannot be opened or written
// is said there and counted among the failed outputs (the run then ends
// with status 1). Nothing is drawn, and nothing written when a curve cannot
// be read (complete false in what the page settled, as draw_plot gives it).
PlotResult write_table(const store::Settings& s, store::Curve& work);

}  // namespace vanto::plot
