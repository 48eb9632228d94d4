#include "symbolic/sop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "symbolic/fatal_error.h"
#include "symbolic/progress.h"

namespace symbolic {

namespace {

// A product block of `count` products, through the guarded allocation.
std::vector<PROD> product_block(int64_t count) {
  if (count > kMaxProducts) FatalEr("Too Big Coefficient!");
  return guard_newgl(static_cast<int32_t>(count * 12), [&] {
    std::vector<PROD> v;
    v.reserve(static_cast<std::size_t>(count));
    return v;
  });
}

// The same limits for `v` grown in place to hold `count` products.
void grow_block(std::vector<PROD>& v, int64_t count) {
  if (count > kMaxProducts) FatalEr("Too Big Coefficient!");
  guard_newgl(static_cast<int32_t>(count * 12), [&] {
    v.reserve(static_cast<std::size_t>(count));
    return 0;
  });
}

// Two coefficients that merge to less than this fraction of their magnitudes have
// cancelled: what is left is rounding, not a term of the circuit.
constexpr double kCancelled = 1e-12;

// The hash of a product's power and symbols, eight bytes at a time.
uint32_t product_hash(const std::string& pr) {
  const char* p = pr.data();
  std::size_t n = pr.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  if (n > 0) {  // the last bytes one by one: a short copy of variable length costs more
    uint64_t chunk = 0;
    for (; n > 0; --n) chunk = (chunk << 8) | static_cast<uint8_t>(*p++);
    h = (h ^ chunk) * 0x94D049BB133111EBull;
  }
  h ^= h >> 29;
  return static_cast<uint32_t>(h);
}

// The merge's table of the products met so far, by power and symbols: open addressing
// with linear probing, one per thread, kept from call to call so that a merge
// allocates nothing once the table has grown to the longest list.  A slot belongs to
// the current merge only when it carries the merge's stamp, so no call clears it.
class MergeTable {
 public:
  struct Slot {
    uint32_t stamp = 0;
    uint32_t hash = 0;
    uint32_t index = 0;  // the product that stands for the key
    bool open = false;   // that product waits for a partner
  };

  // Starts a merge of `count` products: at most half the slots in use.
  void start(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (slots_.size() < size) {
      slots_.assign(size, Slot{});
      stamp_ = 0;
    }
    mask_ = size - 1;
    if (++stamp_ == 0) {  // the stamps went round: forget every old one
      std::fill(slots_.begin(), slots_.end(), Slot{});
      stamp_ = 1;
    }
  }

  // The slot of the key `pr` (hash `h`) among `prod`, or the empty slot where it goes.
  Slot& find(const std::vector<PROD>& prod, const std::string& pr, uint32_t h) {
    for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
      Slot& s = slots_[at];
      if (s.stamp != stamp_) return s;
      if (s.hash == h && prod[s.index].pr == pr) return s;
    }
  }
  bool fresh(const Slot& s) const { return s.stamp != stamp_; }
  void claim(Slot& s, uint32_t h, uint32_t index) { s = Slot{stamp_, h, index, true}; }

 private:
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  uint32_t stamp_ = 0;
};

thread_local MergeTable merge_table;

}  // namespace

int sort_f(int8_t a, int8_t b) { return a == b ? 0 : a < b ? 1 : -1; }
int sort_g(const PROD& a, const PROD& b) {
  return a.power() == b.power() ? 0 : a.power() > b.power() ? 1 : -1;
}

SOP::SOP(const Cell& cell, const std::vector<Crc_Tab>& crt, int16_t app_flag) {
  prod = product_block(static_cast<int64_t>(cell.size()));
  for (int8_t code : cell) {
    PROD p;
    if (code == 1 || code == -1) {
      p.pr.assign(1, '\0');
      p.coef = code;
    } else {
      const Crc_Tab& e = crt.at(static_cast<std::size_t>(std::abs(code) - 2));
      p.pr.assign(1, static_cast<char>(e.pot));
      double sign = code < 0 ? -1.0 : 1.0;
      p.coef = sign * e.val;
      if (e.sym_app == 1 || app_flag != 0) {
        p.pr.push_back(static_cast<char>(std::abs(code)));
        if (app_flag == 0) p.coef = sign;
      }
    }
    prod.push_back(std::move(p));
  }
}

void SOP::perc() const {
  if (progress) progress->perc();
}

SOP& SOP::add(const SOP& o, double sign) {
  bool both = !empty() && !o.empty();
  if (!empty() || !o.empty()) perc();
  // `o` may be this object itself: its count is taken before anything is appended,
  // and the room made first, so that appending moves nothing.
  const std::size_t n = o.prod.size();
  grow_block(prod, static_cast<int64_t>(prod.size() + n));
  for (std::size_t i = 0; i < n; ++i) prod.push_back(PROD{o.prod[i].pr, sign * o.prod[i].coef});
  reduce();
  if (both && app == 1) approssima();
  return *this;
}

SOP& SOP::operator+=(const SOP& o) { return add(o, 1.0); }
SOP& SOP::operator-=(const SOP& o) { return add(o, -1.0); }

SOP& SOP::operator*=(const SOP& o) {
  if (empty() || o.empty()) {
    flush();
    return *this;
  }
  perc();
  std::vector<PROD> block = product_block(static_cast<int64_t>(prod.size()) * o.num());
  for (const PROD& p : prod) {
    for (const PROD& q : o.prod) {
      PROD& r = block.emplace_back();
      r.pr.resize(p.pr.size() + q.pr.size() - 1);
      r.pr[0] = static_cast<char>(p.power() + q.power());
      // Both symbol lists are in decreasing order already: merging keeps it.
      std::merge(p.pr.begin() + 1, p.pr.end(), q.pr.begin() + 1, q.pr.end(), r.pr.begin() + 1,
                 [](char x, char y) { return sort_f(static_cast<int8_t>(x), static_cast<int8_t>(y)) < 0; });
      r.coef = p.coef * q.coef;
    }
  }
  prod = std::move(block);
  reduce();
  if (app == 1 && num() > (cv == 1 ? 1 : 10)) approssima();
  return *this;
}

SOP& SOP::operator*=(segno s) {
  if (empty()) return *this;
  perc();
  if (s == MENO)
    for (PROD& p : prod) p.coef = -p.coef;
  return *this;
}

// One pass in linear time with the result of the walk that merges each product with
// the first later product of its power and symbols: equal products pair off in their
// order (the first absorbs the second, the third the fourth ...), each pair's sum
// stands at the place of its first product.  A product absorbed by another is left
// with a zero coefficient and goes with those that cancelled.
void SOP::reduce() {
  MergeTable& table = merge_table;
  table.start(prod.size());
  for (std::size_t i = 0; i < prod.size(); ++i) {
    const uint32_t h = product_hash(prod[i].pr);
    MergeTable::Slot& slot = table.find(prod, prod[i].pr, h);
    if (table.fresh(slot) || !slot.open) {
      // the first of its key, or the first after a pair closed
      table.claim(slot, h, static_cast<uint32_t>(i));
      continue;
    }
    PROD& first = prod[slot.index];
    double a = first.coef, b = prod[i].coef;
    first.coef = a + b;
    if (std::fabs(first.coef) <= kCancelled * (std::fabs(a) + std::fabs(b))) first.coef = 0;
    prod[i].coef = 0;
    slot.open = false;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < prod.size(); ++i) {
    if (prod[i].coef == 0) continue;
    if (k != i) prod[k] = std::move(prod[i]);
    ++k;
  }
  prod.resize(k);
}

// A counting sort: the powers span at most 256 values, and each product moves once.
void SOP::sort_by_power() {
  bool sorted = true;
  int lo = INT8_MAX, hi = INT8_MIN;
  for (std::size_t i = 0; i < prod.size(); ++i) {
    const int p = prod[i].power();
    if (i > 0 && p < prod[i - 1].power()) sorted = false;
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  if (sorted) return;
  std::array<std::size_t, 257> next{};  // by power - lo: where its next product goes
  for (const PROD& p : prod) ++next[static_cast<std::size_t>(p.power() - lo) + 1];
  for (int p = 1; p <= hi - lo; ++p) next[static_cast<std::size_t>(p)] += next[static_cast<std::size_t>(p) - 1];
  std::vector<PROD> out(prod.size());
  for (PROD& p : prod) out[next[static_cast<std::size_t>(p.power() - lo)]++] = std::move(p);
  prod = std::move(out);
}

void SOP::approssima() {
  sort_by_power();
  prune_groups(1.0, nullptr);
}

void SOP::prune_groups(double factor, std::vector<double>* rest) {
  std::vector<PROD> kept;
  kept.reserve(prod.size());
  for (std::size_t g = 0; g < prod.size();) {
    std::size_t h = g;
    while (h < prod.size() && prod[h].power() == prod[g].power()) ++h;
    if (h - g == 1) {
      kept.push_back(std::move(prod[g]));
    } else {
      cont = static_cast<int16_t>(std::min<std::size_t>(h - g, INT16_MAX));
      potenza = 0;
      for (std::size_t i = g; i < h; ++i) potenza += prod[i].coef;
      double n = static_cast<double>(h - g);
      double limit = factor == 1.0 ? std::fabs(err * potenza / n)
                                   : std::fabs(potenza * factor * err / n);
      for (std::size_t i = g; i < h; ++i) {
        if (std::fabs(prod[i].coef) <= limit) {
          if (rest) {
            auto power = static_cast<std::size_t>(std::max(prod[i].power(), 0));
            if (rest->size() <= power) rest->resize(power + 1, 0.0);
            (*rest)[power] += prod[i].coef;
          }
        } else {
          kept.push_back(std::move(prod[i]));
        }
      }
    }
    g = h;
  }
  prod = std::move(kept);
}

}  // namespace symbolic
