// Stroke table data: see stroketable.hpp for the coding.
#include "vanto/curves/stroketable.hpp"

namespace vanto::curves::detail {

// Entries per symbol, modpl 4..42 (ten to a line).
const std::array<std::int32_t, stroke_symbols> stroke_counts = {
    3, 3, 6, 2, 2, 3, 7, 5, 5, 5,
    5, 10, 5, 5, 5, 3, 4, 4, 3, 3,
    2, 2, 4, 3, 2, 4, 3, 1, 3, 3,
    3, 3, 3, 5, 3, 3, 3, 3, 6,
};

// The entries, one line per symbol.
const std::array<std::int32_t, stroke_entries> stroke_table = {
    311219, 199191, 111999,                                  //  4 square
    333237, 177173, 133999,                                  //  5 small square
    311222, 128119, 328288, 199388, 282191, 382222,          //  6 square with corner spikes
    311259, 191111,                                          //  7 triangle, apex up
    319299, 151119,                                          //  8 triangle, apex down
    315259, 195151, 115999,                                  //  9 diamond
    316228, 149169, 188196, 194182, 161141, 122114, 116999,  // 10 circle
    315216, 128149, 169188, 196195, 115999,                  // 11 upper half circle
    315295, 194182, 161141, 122114, 115999,                  // 12 lower half circle
    351241, 122114, 116128, 149159, 151999,                  // 13 left half circle
    351259, 169188, 196194, 182161, 151999,                  // 14 right half circle
    322214, 116128, 149169, 188196, 194182,                  // 15 circle with four diameters
    161141, 122188, 359251, 382228, 315295,
    344215, 146159, 166195, 164151, 144999,                  // 16 four-pointed star, upright
    335219, 157199, 175191, 153111, 135999,                  // 17 four-pointed star, to the corners
    331213, 197179, 131371, 293117, 139171,                  // 18 two crossed slanted bars
    321296, 116181, 159121,                                  // 19 five-pointed star
    353211, 144159, 164191, 153999,                          // 20 arrow head up
    346219, 157199, 166151, 146999,                          // 21 arrow head down
    321289, 129181, 121999,                                  // 22 hourglass
    312298, 192118, 112999,                                  // 23 bow tie
    315295, 359251,                                          // 24 plus
    322288, 328282,                                          // 25 diagonal cross
    315295, 388222, 351259, 328282,                          // 26 eight-armed star
    389229, 155121, 181999,                                  // 27 sum sign
    379259, 131125,                                          // 28 root sign
    388279, 169158, 152141, 131122,                          // 29 integral sign
    346259, 166148, 168146,                                  // 30 small star above the centre
    335275,                                                  // 31 minus
    336276, 358254, 333273,                                  // 32 plus-minus
    338276, 134333, 273999,                                  // 33 less or equal
    378236, 174373, 233999,                                  // 34 greater or equal
    337277, 375235, 333273,                                  // 35 three bars
    336276, 368242, 334274,                                  // 36 not equal
    326237, 147165, 175186, 384224, 322282,                  // 37 tilde over two bars
    325265, 166185, 164165,                                  // 38 arrow right
    385245, 146125, 144145,                                  // 39 arrow left
    352256, 146158, 166156,                                  // 40 arrow up
    358254, 144152, 164154,                                  // 41 arrow down
    335265, 372261, 141123, 112121, 132169, 179188,          // 42 pound sign
};

}  // namespace vanto::curves::detail
