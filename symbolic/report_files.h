// Writing a polynomial to the report (.OUT) and to the transfer-function file (.GRF).
#pragma once

#include <string>
#include <vector>

#include "symbolic/netlist_input.h"
#include "symbolic/sop.h"

namespace symbolic {

// The two files being written, and what the writers need to know about the symbols.
struct Writing {
  const std::vector<Crc_Tab>& crt;
  std::string out;               // the report so far
  std::string grf;               // the transfer-function file's body so far
  int16_t app = 0;               // mode flag of the working accumulator while writing
  std::vector<char> may_repeat;  // by symbol code: repetition is a genuine term
  std::vector<char> written;     // by symbol code: occurs in a written product
};

// Writes one polynomial in the complete and completely symbolic modes.  `prune`
// applies the per-power pruning with `err`; `repeated` removes the products in which
// a symbol of a rank-one stamp occurs twice.
void stampa(SOP& p, Writing& w, bool prune, double err, bool repeated);

// Writes one polynomial in the mixed mode, with its per-power numeric rests.
void app_mist(SOP& p, Writing& w, double err);

// The transfer-function file's name line and value lines: every symbolic element, in
// table order, then every other symbol that occurs in a written product, so that the
// file evaluates to the circuit's function.  The first entry of a name counts.
std::vector<int> grf_symbols(const std::vector<Crc_Tab>& crt, const std::vector<char>& written);

}  // namespace symbolic
