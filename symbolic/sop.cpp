#include "symbolic/sop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <unordered_map>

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

// Two coefficients that merge to less than this fraction of their magnitudes have
// cancelled: what is left is rounding, not a term of the circuit.
constexpr double kCancelled = 1e-12;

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
  std::vector<PROD> block = product_block(static_cast<int64_t>(prod.size()) + o.num());
  block.insert(block.end(), prod.begin(), prod.end());
  for (const PROD& p : o.prod) block.push_back(PROD{p.pr, sign * p.coef});
  prod = std::move(block);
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
      PROD r;
      r.pr.resize(p.pr.size() + q.pr.size() - 1);
      r.pr[0] = static_cast<char>(p.power() + q.power());
      // Both symbol lists are in decreasing order already: merging keeps it.
      std::merge(p.pr.begin() + 1, p.pr.end(), q.pr.begin() + 1, q.pr.end(), r.pr.begin() + 1,
                 [](char x, char y) { return sort_f(static_cast<int8_t>(x), static_cast<int8_t>(y)) < 0; });
      r.coef = p.coef * q.coef;
      block.push_back(std::move(r));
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
// stands at the place of its first product.
void SOP::reduce() {
  std::unordered_map<std::string_view, std::size_t> open;
  open.reserve(prod.size());
  std::vector<char> gone(prod.size(), 0);
  for (std::size_t i = 0; i < prod.size(); ++i) {
    auto [it, fresh] = open.try_emplace(std::string_view(prod[i].pr), i);
    if (fresh) continue;
    PROD& first = prod[it->second];
    double a = first.coef, b = prod[i].coef;
    first.coef = a + b;
    if (std::fabs(first.coef) <= kCancelled * (std::fabs(a) + std::fabs(b))) first.coef = 0;
    gone[i] = 1;
    open.erase(it);
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < prod.size(); ++i) {
    if (gone[i] || prod[i].coef == 0) continue;
    if (k != i) prod[k] = std::move(prod[i]);
    ++k;
  }
  prod.resize(k);
}

void SOP::sort_by_power() {
  std::stable_sort(prod.begin(), prod.end(),
                   [](const PROD& a, const PROD& b) { return sort_g(a, b) < 0; });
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
