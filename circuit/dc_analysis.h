// The topological solvability test of the nullor network, the node equations at dc
// and their solution, and the voltage and current of every user device.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "circuit/screen.h"
#include "circuit/store.h"

namespace zeko {

// "dc Analysis": 1 after the result pages or when there is nothing to analyse, 2 after
// an error window.
int DC_ANALYSIS(Circuit& c, ZekoScreen& screen);

// The error texts of the dc analysis (the last one is ours: a zero resistance cannot
// be stamped as an admittance).
inline constexpr std::string_view kTopologicallyUnsolvable = "The circuit is topologically unsolvable.";
inline constexpr std::string_view kAlgebraicallyUnsolvable = "The circuit is algebraically unsolvable.";
inline constexpr std::string_view kZeroResistance = "The circuit has a resistance of zero.";

// Nullators with the resistors and capacitors must contain a spanning tree holding
// every nullator, and the same for the norators ("NOR" and "NORC").  1 when both do.
int SOLVABLE(const Circuit& c);
// The number of nullators, or -1 when nullators and norators differ in number.
int FIRST_CHECK(const Circuit& c);

// The node-by-branch incidence matrix of the test (modelled nodes 1..NN as rows).
struct INCIDENCE_MATRIX {
  int rows = 0, cols = 0;
  std::vector<int16_t> a;  // row-major, (r, c) from 1
  int16_t& at(int r, int c) { return a[static_cast<std::size_t>(r - 1) * cols + (c - 1)]; }
};
void FORM_INCIDENCE_MATRIX(const Circuit& c, INCIDENCE_MATRIX& m, std::string_view kind);
int CONTAINS_TREE(INCIDENCE_MATRIX& m, int nullors);
void SWAP_ROWS(INCIDENCE_MATRIX& m, int r1, int r2);
void ADD_ROWS(INCIDENCE_MATRIX& m, int from, int to);

// Merges the numbers of entries x and y: the larger number becomes the smaller and
// every number above it moves down by one, so the numbers stay contiguous.
void MERGE_NUMBERS(std::vector<int16_t>& numbers, int x, int y);

void MAKE_ROW_COL(Circuit& c);
void FIND_NR_NNV(Circuit& c);
// 0 normally; 1 when a resistor branch of value 0 stopped the stamping.
int MAKE_NODE_EQN(Circuit& c);

// From the solved equations (valid while the result pages show).
float DEVICE_VOLTAGE(const Circuit& c, int device);
float DEVICE_CURRENT(const Circuit& c, int device);
float NORATOR_CURRENT(const Circuit& c, int device);

}  // namespace zeko
