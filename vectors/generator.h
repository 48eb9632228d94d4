// The generator file (.GEN) for the logic simulator, made from the drawing at every save:
// one line a named node with its initial level and its edges, as a recognised periodic
// or repeating pattern or as a plain list of edge times.
#pragma once

#include <string>
#include <vector>

#include "vectors/drawing.h"

namespace vectors {

inline constexpr int max_edges = 200;

// The initial level of every labelled node: "CLK0" or "CLK1" from the first segment of
// its row that starts at the left edge (a row without one starts low).
std::vector<std::string> clock(const Drawing& d);
// The edge times of row `node` in table order (at most max_edges).
std::vector<int> edges_of(const Drawing& d, int node);
// The pattern text of one node's edges (at least one).
std::string analyse2(const std::vector<int>& times);
// The plain list of the edge times, or "Invalid data for DIGVERA" for more than 11.
std::string non_pattern(const std::vector<int>& times);
// The pattern text of every labelled node (" " for a node without edges).
std::vector<std::string> analyse(const Drawing& d);
// The whole file, CR LF line ends.
std::string save1(const Drawing& d);
// The generator file's name: the base name as typed with ".GEN".
std::string generator_name(const Drawing& d);

}  // namespace vectors
