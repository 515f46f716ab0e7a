// The comparisons asked for below a plot: the ratios of RA, said on the
// console before the plot loop draws them, and the fold table of FO, on
// the console and, for a plot-file name ending in .csv, as a CSV file
// beside the plot file.
//
// The fold table on the console (x in the spectrum's unit; +- % one
// standard deviation from the spectrum's uncertainties, when its bars are
// on):
//
//    fold of curve  1, the spectrum: oktavian_Al_neutron_
//    over the common x range of the spectrum and each curve
//    x in MeV (as the x axis is titled); R = integral of phi*sigma dx, <sigma> = R / integral of phi dx
//      k text                           R    +- %     <sigma>    +- %      x from        x to
//      2 NI58P                 5.9806E+00   0.146  5.5831E-01   0.016  9.9030E-02  2.0000E+01
//
// The fold table as CSV, NAME-fold.csv beside the plot file NAME.csv
// (the plot file holds the plotted curves, and the next HP replaces it;
// the fold table is a file of its own), laid out as the table of the
// plotted values (plot/table.hpp: header records "# " and a key, reals of
// 9 digits, texts only in header records):
//
//   # program,VANTO 1.0
//   # date,2023-11-14
//   # x axis,ENERGY/MeV
//   # x unit,MeV                       empty when not known
//   # limits,1,10                      x1, x2 of switch 13; empty: the common ranges
//   # spectrum,1,oktavian_Al_neutron_,,1            curve, text, comment, iun
//   # curve,text,comment,x unit,x factor            per curve folded: the unit of
//   # 2,NI58P,doscross-small.txt,MeV,1              its x and the factor that took
//                                                    them into the spectrum's
//   curve,R,R_sd,Phi,sigma,sigma_sd,x_from,x_to
//   2,0.135256782,0.000560814689,0.722386658,0.187235981,0.000319909246,1,10
//
// A curve without an x range in common with the spectrum has a row of
// empty fields; R_sd and sigma_sd are empty when the spectrum's bars are off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vanto/analysis/ratio.hpp"
#include "vanto/store/store.hpp"

namespace vanto::tools {

// RA: every curve of the plot of s divided by curve ref (analysis::ratio_plot,
// in the reference's x unit; a ref that is no curve of the plot is said
// and gives none), with the lines the console says of them: a
// curve left out for having no x range in common with the reference or no
// point where the reference is not 0, a unit converted or not known, and
// one line of the points (bins) left out where the reference is 0. Empty,
// said, when no curve gives a ratio.
std::vector<analysis::RatioLine> ratios(const store::Settings& s, std::int32_t ref);

// FO: the first curve of the plot of s folded with every other curve
// (analysis::fold_table) over the common x range of the two, or over
// [x1, x2] of switch 13 when those differ; the table on the console, and as
// CSV beside a plot file whose name ends in .csv (replaced whole or not at
// all; a file that cannot be written is said and counted among the failed
// outputs).
void fold(const store::Settings& s);

// The name of the fold table's CSV file for a plot-file name ending in
// .csv: "-fold" before the ending ("run.csv": "run-fold.csv"); empty for
// any other name.
std::string fold_table_name(std::string_view plotfile);

}  // namespace vanto::tools
