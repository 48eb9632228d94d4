// The sum-of-products algebra the determinants are expanded in: a polynomial in s
// whose coefficients are sums of signed products of circuit symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "symbolic/netlist_input.h"

namespace symbolic {

class Progress;

// A matrix cell: one signed symbol code per additive term (table index + 2, negated
// for a minus sign; 1 and -1 are the constants).
using Cell = std::vector<int8_t>;

// One product: `pr` holds the power of s in its first byte, then the symbol codes in
// decreasing order; `coef` is the numeric coefficient with its sign.
struct PROD {
  std::string pr;
  double coef = 0;
  int power() const { return static_cast<int8_t>(pr[0]); }
  std::size_t nsym() const { return pr.size() - 1; }
  int8_t sym(std::size_t i) const { return static_cast<int8_t>(pr[i + 1]); }
};

enum segno : int16_t { PIU = 0, MENO = 1 };

// At most this many products fit one product block (65535 bytes of 12-byte products).
inline constexpr int32_t kMaxProducts = 5461;

// The symbol comparator (decreasing codes) and the product comparator (increasing power).
int sort_f(int8_t a, int8_t b);
int sort_g(const PROD& a, const PROD& b);

class SOP {
 public:
  std::vector<PROD> prod;
  // Approximation settings; copies and assignments never carry them.
  double err = 0;
  int16_t cv = 0;
  int16_t app = 0;
  // Working values of the last power group pruned.
  int16_t cont = 0;
  double potenza = 0;
  // The progress step the operations call; never copied either.
  Progress* progress = nullptr;

  SOP() = default;
  // The products of a matrix cell, in the cell's order.  `app` is the mode flag of the
  // working accumulator: non-zero keeps every element a symbol.
  SOP(const Cell& cell, const std::vector<Crc_Tab>& crt, int16_t app);
  SOP(const SOP& o) : prod(o.prod) {}
  SOP& operator=(const SOP& o) {
    if (this != &o) prod = o.prod;
    return *this;
  }
  virtual ~SOP() = default;

  int32_t num() const { return static_cast<int32_t>(prod.size()); }
  bool empty() const { return prod.empty(); }
  void flush() { prod.clear(); }

  SOP& operator+=(const SOP& o);
  SOP& operator-=(const SOP& o);
  SOP& operator*=(const SOP& o);
  SOP& operator*=(segno s);

  // Merges each product with the first later one of the same power and symbols (one
  // merge per product and pass) and removes what cancelled.
  void reduce();
  // Prunes each power group of more than one product: a product whose coefficient is
  // at most |err S / n| goes (S the group's signed sum, n its size).  The result is
  // grouped by increasing power, the order within a group kept.
  void approssima();
  // The writers' per-power pruning with the factor `k` on the threshold; the removed
  // coefficients per power are added to `rest` (by power) when it is given.
  void prune_groups(double factor, std::vector<double>* rest);
  // Stable sort by increasing power.
  void sort_by_power();

 private:
  void perc() const;
  SOP& add(const SOP& o, double sign);
};

}  // namespace symbolic
